// Draw cost of the match island from two viewpoints: high above the middle
// (the whole island in view) and at eye height in the largest town. Saves
// each frame it timed as PNG next to the given prefix, so a look at the
// numbers comes with a look at what was drawn.
//   bench_island_views [OUT_PREFIX] [QUALITY]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchOptions.hpp"
#include "content/IslandBuilder.hpp"
#include "content/Scenes.hpp"
#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/WindowDriver.hpp"
#include "platform/scene/Scene.hpp"

using namespace isl;

namespace {

struct View {
  const char* name;
  Vec3 position;
  Vec3 lookAt;
};

}  // namespace

int main(int argc, char** argv) {
  const isl::bench::Options opts{
      "bench_island_views",
      "[PREFIX [QUALITY]]\n"
      "  writes PREFIX-<view>.png (default prefix 'island') at quality 0-5 (default 5)",
      {},
      {}};
  std::vector<std::string> args = isl::bench::ParseArgs(argc, argv, opts);
  if (args.size() > 2) isl::bench::ExitWithUsage(opts, "too many arguments");
  std::string prefix = args.size() > 0 ? args[0] : "island";
  int quality = 5;
  if (args.size() > 1) quality = isl::bench::ParseInt(opts, args[1], "quality", 0, 5);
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
  app.scenes().LoadSceneNow(app.scenes().IndexOf("level1"));
  const content::IslandData& d = *content::ShippedIsland(app);

  // The town with the most buildings, looked down its main street.
  int best = 0;
  std::vector<int> count(d.towns.size());
  for (const auto& b : d.buildings)
    if (b.town >= 0 && ++count[b.town] > count[best]) best = b.town;
  const content::Town& t = d.towns[best];
  Quat street = Quat::Euler(0, t.heading, 0);
  Vec3 eye = t.center + street * Vec3{2, 1.7f, -t.radius + 6};
  const View views[] = {
      {"above", d.middle + Vec3{0, 520, -430}, d.middle},
      {"town", eye, t.center + street * Vec3{0, 2.5f, 0}},
  };
  SceneNode* cam = app.Find("Main Camera");
  if (!cam) {
    std::fprintf(stderr, "no main camera\n");
    return 1;
  }
  app.System<Renderer>().SetQualityLevel(quality);
  for (const View& v : views) {
    cam->SetPositionAndRotation(v.position, Quat::LookRotation(v.lookAt - v.position));
    DriverOptions o;
    o.offscreen = true;
    o.frames = 4;
    o.screenshot = prefix + "-" + v.name + ".png";
    auto t0 = std::chrono::steady_clock::now();
    Status st = RunWithGraphics(app, o);
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const RenderStats& s = app.System<Renderer>().stats();
    std::printf("%-6s %s: %.1f ms per frame, %d draw calls, %d triangles -> %s\n", v.name,
                st.ok ? "ok" : st.message.c_str(), ms / o.frames, s.drawCalls, s.triangles,
                o.screenshot.c_str());
  }
  std::filesystem::remove_all(dir);
  return 0;
}
