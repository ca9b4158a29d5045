// Frame-loop cost: 10,000 nodes with one behaviour each, one frame per iteration.
#include <benchmark/benchmark.h>

#include "BenchOptions.hpp"

#include <filesystem>

#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"

namespace {
// Measures the cost of a frame in which each node's behaviour turns it a little. The benchmark
// builds a scene of Spinners under one root, runs one untimed frame so that start-up work is done,
// then times one Step per iteration.
struct Spinner : isl::Behaviour {
  float angle = 0;
  void Update() override {
    // A frame of 1/60 s adds 1.5 degrees, so every node's rotation really changes each frame.
    angle += 90.0f * app().time().deltaTime();
    node().set_localRotation(isl::Quat::Euler(0, angle, 0));
  }
};

void BM_FrameWithBehaviours(benchmark::State& state) {
  isl::Log::SetEchoToStderr(false);
  isl::AppConfig cfg;
  cfg.dataDir = (std::filesystem::temp_directory_path() / "isl-bench-runtime").string();
  isl::Application app(cfg);
  const int count = static_cast<int>(state.range(0));
  app.scenes().Register(0, "bench", [count](isl::Scene& s) {
    isl::SceneNode& root = s.CreateNode("Root");
    for (int i = 0; i < count; ++i) {
      isl::SceneNode& n = s.CreateNode("N" + std::to_string(i), &root);
      n.AddComponent<Spinner>();
    }
  });
  app.scenes().LoadSceneNow(0);
  app.Step(1.0f / 60.0f);  // Start everything
  for (auto _ : state) app.Step(1.0f / 60.0f);
  // Counts one item per node and frame, so the reported rate is node updates per second.
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv) {
  isl::bench::InitializeBenchmarks(&argc, argv, argv[0]);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
