// Draw cost of the match island from three viewpoints (high above the middle,
// at eye height in the largest town, on a beach looking inland), drawn the
// plain way (every renderer one by one, the terrain whole) and the light way
// (chunks, merged houses, instancing, levels of detail, shadow-caster
// culling), at the asked quality levels. Prints one line per view, quality
// and way, then the ratios; saves each timed frame as PNG next to PREFIX so a
// look at the numbers comes with a look at what was drawn.
// Each figure is the best of --repeat rounds (old and new alternate), so a
// busy machine disturbs the comparison less.
// With --phases it also says where the main thread's time went in each
// (processor time by frame phase and runtime system, last round).
// Draw and triangle counts are those of the busiest timed frame.
//   bench_island_views [PREFIX] [QUALITY|all] [--frames N] [--repeat N] [--phases]
//                      [--view NAME] [--way old|new]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "content/IslandBuilder.hpp"
#include "content/Scenes.hpp"
#include "platform/app/Application.hpp"
#include "platform/app/FrameProfile.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Png.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/scene/Scene.hpp"

using namespace isl;

namespace {

const char* kUsage =
    "usage: bench_island_views [PREFIX] [QUALITY|all] [--frames N] [--repeat N] [--phases]\n"
    "                          [--view above|town|beach] [--way old|new]\n"
    "  PREFIX   where the frames go as PREFIX-<view>-q<quality>-<way>.png (default island)\n"
    "  QUALITY  0 to 5, or all (default: 0, 2 and 5)\n"
    "  --frames frames timed per view after three warm-up frames (default 8)\n"
    "  --repeat rounds of old and new; each figure is the best round (default 3)\n"
    "  --phases also print the main thread's time per frame phase and system\n"
    "  --view, --way  only that view or way (to profile one; no ratios without both ways)";

struct View {
  std::string name;
  Vec3 position;
  Vec3 lookAt;
};

struct Figures {
  int draws = 0, tris = 0;
  double ms = 0, cpu = 0;
};

// Processor time of every thread (the software rasteriser's too): steadier
// than the wall clock on a busy machine.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

std::vector<View> Views(const content::IslandData& d) {
  // The town with the most buildings, looked down its main street.
  int best = 0;
  std::vector<int> count(d.towns.size());
  for (const auto& b : d.buildings)
    if (b.town >= 0 && ++count[b.town] > count[best]) best = b.town;
  const content::Town& t = d.towns[best];
  Quat street = Quat::Euler(0, t.heading, 0);
  Vec3 eye = t.center + street * Vec3{2, 1.7f, -t.radius + 6};
  // A beach: walk out from the middle until the ground is just above the sea.
  Vec3 beach = d.middle;
  Vec3 out{0.6f, 0, -0.8f};
  for (float r = 0; r < d.terrain.size * 0.5f; r += 2) {
    Vec3 p = d.middle + out * r;
    float h = d.terrain.HeightAt(p.x, p.z);
    if (h < d.settings.seaLevel + 0.8f) break;
    beach = {p.x, h, p.z};
  }
  Vec3 inland = d.middle - beach;
  inland.y = 0;
  inland = inland.Normalized();
  return {
      {"above", d.middle + Vec3{0, 520, -430}, d.middle},
      {"town", eye, t.center + street * Vec3{0, 2.5f, 0}},
      {"beach", beach + Vec3{0, 1.7f, 0}, beach + inland * 60 + Vec3{0, 4, 0}},
  };
}

struct Options {
  std::string prefix = "island";
  std::vector<int> qualities = {0, 2, 5};
  int frames = 8, repeat = 3;
  bool phases = false;
  std::string view, way;  // only this view, only this way (for profiling)
};

bool ParseArgs(int argc, char** argv, Options& o) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc) {
      o.frames = std::atoi(argv[++i]);
      if (o.frames < 1) return false;
    } else if (a == "--repeat" && i + 1 < argc) {
      o.repeat = std::atoi(argv[++i]);
      if (o.repeat < 1) return false;
    } else if (a == "--phases") {
      o.phases = true;
    } else if (a == "--view" && i + 1 < argc) {
      o.view = argv[++i];
    } else if (a == "--way" && i + 1 < argc) {
      o.way = argv[++i];
      if (o.way != "old" && o.way != "new") return false;
    } else if (a == "--help" || a == "-h") {
      std::printf("%s\n", kUsage);
      std::exit(0);
    } else if (!a.empty() && a[0] == '-') {
      return false;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() > 2) return false;
  if (!positional.empty()) o.prefix = positional[0];
  if (positional.size() == 2) {
    o.qualities.clear();
    if (positional[1] == "all") {
      for (int q = 0; q < 6; ++q) o.qualities.push_back(q);
    } else {
      char* end = nullptr;
      long q = std::strtol(positional[1].c_str(), &end, 10);
      if (!end || *end || q < 0 || q > 5) return false;
      o.qualities.push_back(static_cast<int>(q));
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!ParseArgs(argc, argv, opt)) {
    std::fprintf(stderr, "%s\n", kUsage);
    return 2;
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // A data folder of its own: the run leaves no cache or map snapshot behind.
  std::string dir = (std::filesystem::temp_directory_path() / "islandfall-bench-views").string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  AppConfig cfg;
  cfg.headless = true;
  cfg.dataDir = dir;
  Application app(cfg);
  content::RegisterScenes(app);
  Renderer& renderer = app.System<Renderer>();
  if (!renderer.EnsureGraphics()) {
    std::fprintf(stderr, "no OpenGL 3.3 context\n");
    return 1;
  }
  app.set_drawing(true);

  std::map<std::string, Figures> results;      // "<view> q<quality> <way>": the best round
  std::map<std::string, FrameProfile> phases;  // the last round's
  std::vector<std::string> order;
  for (int round = 0; round < opt.repeat; ++round)
    for (const char* way : {"old", "new"}) {
      if (!opt.way.empty() && opt.way != way) continue;
      renderer.SetOptimizedDrawing(std::string(way) == "new");
      // Both ways see the same match: the zone's circle and the bots' places.
      app.random().Seed(0x15a7df11ULL);
      app.scenes().LoadSceneNow(app.scenes().IndexOf("level1"));
      app.Step(cfg.fixedFrameTime);  // the scene starts
      const content::IslandData& d = *content::ShippedIsland(app);
      SceneNode* cam = app.Find("Main Camera");
      if (!cam) {
        std::fprintf(stderr, "no main camera\n");
        return 1;
      }
      for (int q : opt.qualities) {
        renderer.SetQualityLevel(q);
        for (const View& v : Views(d)) {
          if (!opt.view.empty() && opt.view != v.name) continue;
          cam->SetPositionAndRotation(v.position, Quat::LookRotation(v.lookAt - v.position));
          for (int i = 0; i < 3; ++i) app.Step(cfg.fixedFrameTime);  // uploads, shadow map
          char key[64];
          std::snprintf(key, sizeof key, "%s q%d %s", v.name.c_str(), q, way);
          FrameProfile& profile = phases[key];
          profile.seconds.clear();
          if (opt.phases) app.set_profile(&profile);
          auto t0 = std::chrono::steady_clock::now();
          double c0 = CpuMs();
          // The busiest frame's counts: a map camera may draw only every few frames.
          int draws = 0, tris = 0;
          for (int i = 0; i < opt.frames; ++i) {
            app.Step(cfg.fixedFrameTime);
            draws = std::max(draws, renderer.stats().drawCalls);
            tris = std::max(tris, renderer.stats().triangles);
          }
          double ms =
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                  .count() /
              opt.frames;
          double cpu = (CpuMs() - c0) / opt.frames;
          app.set_profile(nullptr);
          auto [it, fresh] = results.try_emplace(key, Figures{draws, tris, ms, cpu});
          if (fresh) order.push_back(key);
          it->second.ms = std::min(it->second.ms, ms);
          it->second.cpu = std::min(it->second.cpu, cpu);
          if (round > 0) continue;
          PixelImage img;
          std::string file =
              opt.prefix + "-" + v.name + "-q" + std::to_string(q) + "-" + way + ".png";
          if (renderer.ReadScreen(img).ok) WriteFileBytes(file, EncodePNG(img));
        }
      }
    }
  for (const std::string& key : order) {
    const Figures& f = results[key];
    std::printf("%s draws=%d tris=%d ms=%.1f cpu=%.1f\n", key.c_str(), f.draws, f.tris, f.ms,
                f.cpu);
  }
  std::printf("ratios (old / new):\n");
  for (const std::string& key : order) {
    if (key.size() < 4 || key.compare(key.size() - 3, 3, "new") != 0) continue;
    std::string base = key.substr(0, key.size() - 3);
    if (!results.count(base + "old")) continue;
    const Figures &o = results[base + "old"], &n = results[key];
    std::printf("%s draws %.1fx tris %.1fx time %.1fx cpu %.1fx\n", base.c_str(),
                double(o.draws) / std::max(1, n.draws), double(o.tris) / std::max(1, n.tris),
                o.ms / std::max(1e-6, n.ms), o.cpu / std::max(1e-6, n.cpu));
  }
  if (opt.phases) {
    std::printf("main thread per frame, ms (last round):\n");
    for (const std::string& key : order) {
      std::vector<std::pair<std::string, double>> split(phases[key].seconds.begin(),
                                                        phases[key].seconds.end());
      std::sort(split.begin(), split.end(),
                [](const auto& a, const auto& b) { return a.second > b.second; });
      std::printf("%s:", key.c_str());
      for (const auto& [name, sec] : split)
        if (sec * 1e3 / opt.frames >= 0.05)
          std::printf(" %s=%.1f", name.c_str(), sec * 1e3 / opt.frames);
      std::printf("\n");
    }
  }
  app.set_drawing(false);
  std::filesystem::remove_all(dir);
  return 0;
}
