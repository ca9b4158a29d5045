// Animation cost per frame: characters running the player's or the bot's graph
// with their procedural pose and IK pass (a match has the player and up to 30 bots).
#include <benchmark/benchmark.h>

#include "BenchOptions.hpp"

#include <filesystem>

#include "content/AnimGraphs.hpp"
#include "platform/animation/AimSolver.hpp"
#include "platform/animation/AnimationDriver.hpp"
#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"

namespace {

void BM_AnimateCharacters(benchmark::State& state) {
  isl::Log::SetEchoToStderr(false);
  isl::AppConfig cfg;
  cfg.dataDir = (std::filesystem::temp_directory_path() / "isl-bench-animation").string();
  isl::Application app(cfg);
  const int count = static_cast<int>(state.range(0));
  app.scenes().Register(0, "bench", [count](isl::Scene& s) {
    for (int i = 0; i < count; ++i) {
      isl::SceneNode& n = s.CreateNode("C" + std::to_string(i));
      n.set_localPosition({static_cast<float>(i) * 2, 0, 0});
      bool bot = i > 0;
      auto& d = isl::content::AddHumanoidRig(
          n, bot ? isl::content::BotAnimGraph() : isl::content::PlayerAnimGraph(), bot);
      d.SetFloat("Speed", 0.3f + 0.05f * static_cast<float>(i % 30));
      d.SetInteger("Weapon", 2);
      d.SetBool("Aim", i % 3 == 0);
      if (bot) {
        // Bots aim by hand every frame, as their controller does.
        auto* aim = n.GetComponentInChildren<isl::AimSolver>(true);
        aim->set_enabled(true);
        aim->SetWeight(1);
        aim->SetTarget({0, 1.5f, 20});
      }
    }
  });
  app.scenes().LoadSceneNow(0);
  app.Step(1.0f / 60.0f);
  for (auto _ : state) app.Step(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AnimateCharacters)->Arg(1)->Arg(31)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  isl::bench::InitializeBenchmarks(&argc, argv, argv[0]);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
