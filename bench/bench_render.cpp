// Frames per second of the renderer's showcase scene at 1280 x 720 on
// whatever GL the machine has (Mesa's software renderer here), for quality
// levels 0, 2 and 5 side by side. A plain program:
//   bench_render [frames] [--save DIR]   (--save writes DIR/quality-N.png to look at)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchOptions.hpp"
#include "content/RenderShowcase.hpp"
#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/scene/Scene.hpp"

namespace {

// Renders the showcase scene at three quality levels and prints frame rate, draw calls and
// triangles in a table. For each level main calls Measure, which builds a new Application, draws
// untimed warm-up frames, then times the requested number and fills one Result. The table is
// printed only after all three levels have succeeded.
struct Result {
  double fps = 0;
  int drawCalls = 0, triangles = 0;
};

// Returns false, leaving out untouched, when no graphics context can be had. Each call has its own
// Application, so the scene starts afresh for every level.
bool Measure(int level, int frames, const std::string& saveDir, Result& out) {
  isl::AppConfig cfg;
  cfg.dataDir = "/tmp/islandfall-bench-render";
  cfg.seeded = true;
  isl::Application app(cfg);
  app.scenes().Register(0, "showcase", isl::content::BuildRenderShowcase);
  app.scenes().LoadSceneNow(0);
  auto& r = app.System<isl::Renderer>();
  if (!r.EnsureGraphics()) return false;
  r.SetQualityLevel(level);
  app.set_drawing(true);
  for (int i = 0; i < 10; ++i) app.Step(1.0f / 60);  // warm-up: uploads, shader compiles
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) app.Step(1.0f / 60);
  isl::PixelImage img;
  r.ReadScreen(img);  // waits for the GPU to finish the last frame
  // Taken after the read-back, so the time includes finishing the last frame, but before the PNG
  // is encoded and written. 120 frames in 2 s give 60 fps.
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (!saveDir.empty())
    isl::WriteFileBytes(saveDir + "/quality-" + std::to_string(level) + ".png",
                        isl::EncodePNG(img));
  out.fps = frames / s;
  out.drawCalls = r.stats().drawCalls;
  out.triangles = r.stats().triangles;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const isl::bench::Options opts{
      "bench_render",
      "[FRAMES] [--save DIR]\n"
      "  draws the showcase FRAMES times (default 120) at three qualities;\n"
      "  --save writes each quality's last frame to DIR",
      {"--save"},
      {}};
  std::vector<std::string> args = isl::bench::ParseArgs(argc, argv, opts);
  int frames = 120;
  std::string saveDir;
  // A separate flag, because a given count may equal the default: with "120 60" the second number
  // must still be refused.
  bool haveFrames = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--save") {
      // Steps over the folder name, so the loop does not read it as the frame count.
      saveDir = args[++i];
    } else if (!haveFrames) {
      frames = isl::bench::ParseInt(opts, args[i], "frame count");
      haveFrames = true;
    } else {
      isl::bench::ExitWithUsage(opts, "too many arguments");
    }
  }
  isl::Log::SetEchoToStderr(false);
  // The results follow this order, and the table's header spells out the same three levels, so
  // change them together.
  const int levels[] = {0, 2, 5};
  Result results[3];
  for (int i = 0; i < 3; ++i)
    if (!Measure(levels[i], frames, saveDir, results[i])) {
      std::fprintf(stderr, "bench_render: no OpenGL 3.3 context\n");
      return 1;
    }
  std::printf("showcase scene, 1280 x 720, %d frames each\n", frames);
  std::printf("%-12s %12s %12s %12s\n", "quality", "0", "2", "5");
  std::printf("%-12s %12.1f %12.1f %12.1f\n", "fps", results[0].fps, results[1].fps,
              results[2].fps);
  std::printf("%-12s %12d %12d %12d\n", "draw calls", results[0].drawCalls, results[1].drawCalls,
              results[2].drawCalls);
  std::printf("%-12s %12d %12d %12d\n", "triangles", results[0].triangles, results[1].triangles,
              results[2].triangles);
  return 0;
}
