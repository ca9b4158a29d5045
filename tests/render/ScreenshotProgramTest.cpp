// Runs the islandfall program itself with --screenshot on the offscreen driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/render/Png.hpp"
#include "support/ProgramRun.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

using test::RunProgram;

TEST(ScreenshotProgram, SavesTheLastOfNFramesAsPng) {
  test::TempDir dir;
  std::string file = dir.path + "/shot.png";
  int rc =
      RunProgram("--headless --data-dir " + dir.path + " --screenshot " + file + " --frames 5");
  if (rc == 1) GTEST_SKIP() << "the program found no OpenGL 3.3 context (offscreen EGL)";
  ASSERT_EQ(rc, 0);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadFileBytes(file, bytes).ok);
  PixelImage img;
  ASSERT_TRUE(DecodePNG(bytes, img).ok);
  EXPECT_EQ(img.width, 1280);
  EXPECT_EQ(img.height, 720);
  EXPECT_EQ(img.channels, 3);
  // The startup scene opens over the island: sky or sea, blue either way, at the top.
  const uint8_t* top = &img.pixels[(static_cast<size_t>(715) * img.width + 640) * 3];
  EXPECT_GT(top[2], 100);
  EXPECT_GT(top[2], top[0]);
}

TEST(ScreenshotProgram, BadArgumentsExitWithUsage) {
  EXPECT_EQ(RunProgram("--screenshot"), 2);
  EXPECT_EQ(RunProgram("--screenshot \"\""), 2);
  EXPECT_EQ(RunProgram("--frames x --screenshot a.png"), 2);
}

TEST(ScreenshotProgram, UnwritablePathFailsWithoutCrashing) {
  test::TempDir dir;
  int rc = RunProgram("--headless --data-dir " + dir.path +
                      " --screenshot /nonexistent-dir/shot.png --frames 1");
  EXPECT_EQ(rc, 1);
}

}  // namespace
}  // namespace isl
