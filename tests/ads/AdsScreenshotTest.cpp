// The demo scenes through the real renderer, on the offscreen driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/render/Png.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

struct Shot {
  int rc = -1;
  PixelImage img;
  const uint8_t* At(int x, int y) const {  // from the bottom left
    return &img.pixels[(static_cast<size_t>(y) * img.width + x) * img.channels];
  }
};

Shot Take(const std::string& scene, int frames) {
  test::TempDir dir;
  std::ofstream(dir.path + "/ads.json") << R"({
    "interstitial": {"loadDelay": 0.2, "closeAfter": 0.5},
    "rewarded": {"loadDelay": 0.2, "length": 10}})";
  std::string file = dir.path + "/shot.png";
  std::string cmd = "SDL_VIDEODRIVER=offscreen " + std::string(ISLANDFALL_BIN) +
                    " --headless --data-dir " + dir.path + " --scene " + scene + " --screenshot " +
                    file + " --frames " + std::to_string(frames) + " >/dev/null 2>&1";
  Shot s;
  int rc = std::system(cmd.c_str());
  s.rc = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  std::vector<uint8_t> bytes;
  if (s.rc == 0 && ReadFileBytes(file, bytes).ok) DecodePNG(bytes, s.img);
  return s;
}

bool White(const uint8_t* p) {
  return p[0] > 220 && p[1] > 220 && p[2] > 220;
}
bool Dark(const uint8_t* p) {
  return p[0] < 40 && p[1] < 40 && p[2] < 40;
}
bool Yellow(const uint8_t* p) {
  return p[0] > 200 && p[1] > 150 && p[2] < 90;
}

TEST(AdsScreenshot, InterstitialCoversTheScreenWithACloseButton) {
  Shot s = Take("ads-demo", 90);
  if (s.rc == 1) GTEST_SKIP() << "no OpenGL 3.3 context (offscreen EGL)";
  ASSERT_EQ(s.rc, 0);
  ASSERT_EQ(s.img.width, 1280);
  ASSERT_EQ(s.img.height, 720);
  EXPECT_TRUE(Dark(s.At(100, 360)));  // the backdrop hides the scene
  EXPECT_TRUE(Dark(s.At(1180, 100)));
  EXPECT_TRUE(White(s.At(1232, 672)));  // the cross in the close button
  EXPECT_TRUE(Dark(s.At(1210, 690)));   // the button behind it
  EXPECT_TRUE(Yellow(s.At(22, 667)));   // the "Ad" badge
}

TEST(AdsScreenshot, RewardedVideoShowsItsCountdownAndProgress) {
  Shot s = Take("ads-demo-reward", 150);
  if (s.rc == 1) GTEST_SKIP() << "no OpenGL 3.3 context (offscreen EGL)";
  ASSERT_EQ(s.rc, 0);
  EXPECT_TRUE(White(s.At(1232, 672)));  // the video can be left at any time
  EXPECT_TRUE(Dark(s.At(100, 360)));
  // About a fifth of the progress bar along the top is filled.
  const uint8_t* done = s.At(50, 716);
  const uint8_t* todo = s.At(1000, 716);
  EXPECT_FALSE(Dark(done));
  EXPECT_NE(done[0], todo[0]);
  // Seven-segment digits of the seconds left, centred at the top.
  int lit = 0;
  for (int x = 600; x < 680; ++x)
    for (int y = 648; y < 692; ++y) lit += White(s.At(x, y));
  EXPECT_GT(lit, 200);
}

}  // namespace
}  // namespace isl
