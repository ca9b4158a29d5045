// A default match (49 bots) played headless by the autopilot, from the drop
// to the result: simulated seconds per second of CPU time on one core, and
// where that time goes, by behaviour phase and by runtime system.
//
// The run is pinned to one core; times are the game thread's CPU time. The
// scene load (island, navigation mesh, loot) comes before the measured
// frames and is timed apart. The match is played twice: bare for the speed
// (the profile's own clock reads cost a share of a frame), then again with
// the same seed under the profile for the split; the two must take the same
// frames to the same result, or the run was not deterministic.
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

namespace {

struct MatchRun {
  double loadSeconds = 0, cpu = 0, simulated = 0;
  long frames = 0;
  std::string summary;
};

MatchRun PlayMatch(long seed, int bots, isl::FrameProfile* profile) {
  using namespace isl;
  std::string dir =
      (std::filesystem::temp_directory_path() / ("bench_match-" + std::to_string(getpid())))
          .string();
  AppConfig cfg;
  cfg.headless = true;
  cfg.autoplay = true;
  cfg.seed = static_cast<uint64_t>(seed);
  cfg.seeded = true;
  cfg.dataDir = dir;
  MatchRun run;
  double loadStart = FrameProfile::Now();
  {
    Application app(cfg);
    InstallProfileServices(app);
    SetBotCount(app, bots);
    content::RegisterScenes(app);
    app.System<DesktopKeyMap>();
    content::RegisterAdsServices(app);
    app.scenes().LoadSceneNow(app.scenes().IndexOf("level1"));
    run.loadSeconds = FrameProfile::Now() - loadStart;
    app.set_profile(profile);
    const double start = FrameProfile::Now();
    // At most an hour of game time.
    for (; run.frames < 60L * 3600 && !app.quitRequested(); ++run.frames) {
      app.Step(cfg.fixedFrameTime);
      run.simulated += cfg.fixedFrameTime;
    }
    run.cpu = FrameProfile::Now() - start;
    app.set_profile(nullptr);
    if (Autopilot* a = app.FindObjectOfType<Autopilot>(true)) run.summary = a->summary();
  }
  std::filesystem::remove_all(dir);
  return run;
}

// The summary without its wall time (which differs from run to run).
std::string WithoutWallTime(const std::string& summary) {
  size_t at = summary.find(", wall ");
  return at == std::string::npos ? summary : summary.substr(0, at);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace isl;
  const long seed = argc > 1 ? std::atol(argv[1]) : 1;
  const int bots = argc > 2 ? std::atoi(argv[2]) : BotSettings::kDefaultCount;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  sched_setaffinity(0, sizeof one, &one);
  Log::SetEchoToStderr(false);

  const MatchRun bare = PlayMatch(seed, bots, nullptr);
  FrameProfile profile;
  const MatchRun profiled = PlayMatch(seed, bots, &profile);

  std::printf("bench_match: seed %ld, %d bots, autopilot on the player's side\n", seed, bots);
  std::printf("  %s\n", bare.summary.empty() ? "(no result within an hour)" : bare.summary.c_str());
  std::printf("  load (island, navigation mesh, loot)  %8.3f s CPU\n", bare.loadSeconds);
  std::printf("  match: %ld frames, %.1f s simulated in %.3f s CPU: %.0fx real time\n", bare.frames,
              bare.simulated, bare.cpu, bare.cpu > 0 ? bare.simulated / bare.cpu : 0);
  const bool same = profiled.frames == bare.frames &&
                    WithoutWallTime(profiled.summary) == WithoutWallTime(bare.summary);
  if (!same) {
    std::printf("  NOT DETERMINISTIC: the profiled replay took %ld frames to \"%s\"\n",
                profiled.frames, profiled.summary.c_str());
    return 1;
  }
  std::printf(
      "  split (the same match again under the profile, %.3f s CPU; ms per frame, share):\n",
      profiled.cpu);
  std::vector<std::pair<std::string, double>> split(profile.seconds.begin(), profile.seconds.end());
  std::sort(split.begin(), split.end(), [](auto& a, auto& b) { return a.second > b.second; });
  double measured = 0;
  for (auto& [name, sec] : split) measured += sec;
  for (auto& [name, sec] : split) {
    if (sec < 1e-4) continue;
    std::printf("    %-44s %8.4f ms  %5.1f%%\n", name.c_str(),
                1e3 * sec / std::max(profiled.frames, 1L),
                100 * sec / std::max(profiled.cpu, 1e-9));
  }
  std::printf("    %-44s %8.4f ms  %5.1f%%\n", "(the profile's own clock reads, the rest)",
              1e3 * (profiled.cpu - measured) / std::max(profiled.frames, 1L),
              100 * (profiled.cpu - measured) / std::max(profiled.cpu, 1e-9));
  return 0;
}
