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

#include "content/Scenes.hpp"
#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"

using namespace isl;

namespace {

double LoadOnce(const std::string& dataDir) {
  auto t0 = std::chrono::steady_clock::now();
  AppConfig cfg;
  cfg.headless = true;
  cfg.dataDir = dataDir;
  Application app(cfg);
  content::RegisterScenes(app);
  app.scenes().LoadSceneNow(app.scenes().IndexOf("level1"));
  app.Step(1.0f / 60.0f);  // the first frame: everything awake and started
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  Log::SetEchoToStderr(false);
  std::string dir = (std::filesystem::temp_directory_path() / "islandfall-bench-level1").string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  double cold = LoadOnce(dir);
  std::vector<double> cached;
  for (int i = 0; i < runs; ++i) cached.push_back(LoadOnce(dir));
  double first = cached.front();
  std::sort(cached.begin(), cached.end());
  std::printf("level1 load, cold (navmesh built): %.3f s\n", cold);
  std::printf("level1 load, cached navmesh: first %.3f s, median of %d %.3f s\n", first, runs,
              cached[cached.size() / 2]);
  std::filesystem::remove_all(dir);
  return 0;
}
