// A default match (49 bots) played headless by the autopilot, from the drop
// to the result: simulated seconds per second of CPU time on one core, and
// where that time goes, by behaviour phase and by runtime system.
//
// The run is pinned to one core; times are the game thread's CPU time. The
// scene load (island, navigation mesh, loot) comes before the measured
// frames and is timed apart.
//
// Usage: bench_match [SEED [BOTS]]   (default seed 1, 49 bots)
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bots/BotSettings.hpp"
#include "content/AdsPrefab.hpp"
#include "content/Scenes.hpp"
#include "match/Autopilot.hpp"
#include "platform/app/Application.hpp"
#include "platform/app/FrameProfile.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/DesktopKeyMap.hpp"
#include "platform/services/ProfileServices.hpp"

int main(int argc, char** argv) {
  using namespace isl;
  const long seed = argc > 1 ? std::atol(argv[1]) : 1;
  const int bots = argc > 2 ? std::atoi(argv[2]) : BotSettings::kDefaultCount;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  sched_setaffinity(0, sizeof one, &one);
  Log::SetEchoToStderr(false);

  std::string dir =
      (std::filesystem::temp_directory_path() / ("bench_match-" + std::to_string(getpid())))
          .string();
  AppConfig cfg;
  cfg.headless = true;
  cfg.autoplay = true;
  cfg.seed = static_cast<uint64_t>(seed);
  cfg.seeded = true;
  cfg.dataDir = dir;
  double loadStart = FrameProfile::Now();
  double loadSeconds = 0, matchCpu = 0, simulated = 0;
  long frames = 0;
  FrameProfile profile;
  std::string summary;
  {
    Application app(cfg);
    InstallProfileServices(app);
    SetBotCount(app, bots);
    content::RegisterScenes(app);
    app.System<DesktopKeyMap>();
    content::RegisterAdsServices(app);
    app.scenes().LoadSceneNow(app.scenes().IndexOf("level1"));
    loadSeconds = FrameProfile::Now() - loadStart;
    app.set_profile(&profile);
    const double start = FrameProfile::Now();
    // At most an hour of game time.
    for (; frames < 60L * 3600 && !app.quitRequested(); ++frames) {
      app.Step(cfg.fixedFrameTime);
      simulated += cfg.fixedFrameTime;
    }
    matchCpu = FrameProfile::Now() - start;
    app.set_profile(nullptr);
    if (Autopilot* a = app.FindObjectOfType<Autopilot>(true)) summary = a->summary();
  }
  std::filesystem::remove_all(dir);

  std::printf("bench_match: seed %ld, %d bots, autopilot on the player's side\n", seed, bots);
  std::printf("  %s\n", summary.empty() ? "(no result within an hour)" : summary.c_str());
  std::printf("  load (island, navigation mesh, loot)  %8.3f s CPU\n", loadSeconds);
  std::printf("  match: %ld frames, %.1f s simulated in %.3f s CPU: %.0fx real time\n", frames,
              simulated, matchCpu, matchCpu > 0 ? simulated / matchCpu : 0);
  std::vector<std::pair<std::string, double>> split(profile.seconds.begin(), profile.seconds.end());
  std::sort(split.begin(), split.end(), [](auto& a, auto& b) { return a.second > b.second; });
  std::printf("  split (ms per frame, share of the match's CPU time):\n");
  for (auto& [name, s] : split) {
    if (s < 1e-4) continue;
    std::printf("    %-44s %8.4f ms  %5.1f%%\n", name.c_str(), 1e3 * s / std::max(frames, 1L),
                100 * s / std::max(matchCpu, 1e-9));
  }
  return 0;
}
