// UI cost per frame: the ui-demo scene (touch controls and every widget)
// laid out, routed with two fingers down and drawn into the overlay; and
// the synthesis of every game sound at start-up.
#include <benchmark/benchmark.h>

#include "BenchOptions.hpp"

#include <cmath>
#include <filesystem>

#include "content/Scenes.hpp"
#include "content/SoundBank.hpp"
#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/RawInput.hpp"
#include "platform/ui/RichText.hpp"

namespace {

void BM_UiDemoFrame(benchmark::State& state) {
  isl::Log::SetEchoToStderr(false);
  isl::AppConfig cfg;
  cfg.dataDir = (std::filesystem::temp_directory_path() / "isl-bench-ui").string();
  isl::Application app(cfg);
  isl::content::RegisterScenes(app);
  app.scenes().LoadSceneNow(app.scenes().IndexOf("ui-demo"));
  app.set_drawing(state.range(0) != 0);
  auto& raw = app.System<isl::RawInput>();
  raw.pointers.push_back({1, {180, 190}, true, true});
  raw.pointers.push_back({2, {900, 500}, true, true});
  float t = 0;
  for (auto _ : state) {
    t += 1;
    raw.pointers[0].position = {180 + 40 * std::sin(t * 0.1f), 190};
    raw.pointers[1].position = {900 + 30 * std::cos(t * 0.1f), 500};
    app.Step(1.0f / 60.0f);
  }
}
BENCHMARK(BM_UiDemoFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A 300,000-character name of '<' (no '>' anywhere) against one of 'a': the
// markup scan must stay linear, so both cost about the same.
void BM_RichTextLongName(benchmark::State& state) {
  const std::string name(300000, state.range(0) == 0 ? '<' : 'a');
  for (auto _ : state) benchmark::DoNotOptimize(isl::ParseRichText(name, isl::Color::White()));
}
BENCHMARK(BM_RichTextLongName)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SynthesizeSoundBank(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(isl::content::BuildSoundBank());
}
BENCHMARK(BM_SynthesizeSoundBank)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  isl::bench::InitializeBenchmarks(&argc, argv, argv[0]);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
