// Time to load the match scene headless: generate the island, build every
// node, collider and mesh, and bring up the navigation mesh, first with an
// empty data folder (the mesh is built and cached) and then again on the same
// folder (the mesh comes from the cache). Prints both, then the median of a
// few cached loads.
//   bench_level1_load [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchOptions.hpp"
#include "content/Scenes.hpp"
#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/navigation/NavigationWorld.hpp"

using namespace isl;

namespace {

struct Load {
  double seconds = 0;
  NavMeshBuildReport nav;
};

Load LoadOnce(const std::string& dataDir) {
  auto t0 = std::chrono::steady_clock::now();
  AppConfig cfg;
  cfg.headless = true;
  cfg.dataDir = dataDir;
  Application app(cfg);
  content::RegisterScenes(app);
  app.scenes().LoadSceneNow(app.scenes().IndexOf("level1"));
  app.Step(1.0f / 60.0f);  // the first frame: everything awake and started
  Load l;
  l.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  l.nav = app.System<NavigationWorld>().lastBuild();
  return l;
}

}  // namespace

int main(int argc, char** argv) {
  const isl::bench::Options opts{
      "bench_level1_load",
      "[RUNS]\n"
      "  loads level1 once cold, then RUNS times (default 5) with the cached navmesh",
      {},
      {}};
  std::vector<std::string> args = isl::bench::ParseArgs(argc, argv, opts);
  if (args.size() > 1) isl::bench::ExitWithUsage(opts, "too many arguments");
  int runs = args.empty() ? 5 : isl::bench::ParseInt(opts, args[0], "number of runs");
  Log::SetEchoToStderr(false);
  std::string dir = (std::filesystem::temp_directory_path() / "islandfall-bench-level1").string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Load cold = LoadOnce(dir);
  std::vector<double> cached;
  bool allCached = true;
  for (int i = 0; i < runs; ++i) {
    Load l = LoadOnce(dir);
    cached.push_back(l.seconds);
    allCached = allCached && l.nav.ok && l.nav.fromCache;
  }
  double first = cached.front();
  std::sort(cached.begin(), cached.end());
  std::printf("level1 load, cold: %.3f s (navmesh %s in %.3f s, %d tiles, %d polygons)\n",
              cold.seconds, cold.nav.fromCache ? "from a cache" : "built", cold.nav.seconds,
              cold.nav.tiles, cold.nav.polygons);
  std::printf("level1 load, cached navmesh: first %.3f s, median of %d %.3f s%s\n", first, runs,
              cached[cached.size() / 2], allCached ? "" : " (NOT all from the cache)");
  std::filesystem::remove_all(dir);
  return 0;
}
