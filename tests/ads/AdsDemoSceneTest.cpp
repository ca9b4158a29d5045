/*
 * Plays the two ad demos from start to finish, first in the test's own application with the
 * simulated SDK, then as the real program in a child process judged by its exit status and log.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "AdsTestSupport.hpp"
#include "content/Scenes.hpp"

using namespace isl;

namespace {

using AdsDemoSceneTest = isl::test::AdsFixture;

TEST_F(AdsDemoSceneTest, DemoScenesPutTheirAdOnTheScreen) {
  content::RegisterScenes(*app);
  app->scenes().LoadSceneNow(app->scenes().IndexOf("ads-demo"));
  ASSERT_TRUE(StepUntil([&] { return screen().fullScreenShowing(); }, 120));
  EXPECT_FALSE(screen().showingRewarded());
  // The interstitial must be gone first, since a video asked for while it is up would be refused.
  ASSERT_TRUE(StepUntil([&] { return !screen().fullScreenShowing(); }, 120));

  app->scenes().LoadSceneNow(app->scenes().IndexOf("ads-demo-reward"));
  // The manager of the first demo lives on and serves the second.
  ASSERT_TRUE(StepUntil([&] { return screen().showingRewarded(); }, 120));
  ASSERT_TRUE(StepUntil([&] { return log.Has("Reward closed"); }, 240));
  EXPECT_EQ(log.Count("ads demo: earned 1 coins"), 1);
  EXPECT_EQ(app->FindObjectsOfType<AdManager>().size(), 1u);
}

// The program registers our ads SDK itself, with the data folder's settings.
TEST(AdsProgram, RewardedDemoPlaysThroughHeadless) {
  isl::test::TempDir dir;
  // The temporary stream closes at the end of this statement, so the settings are on disk before
  // the program starts.
  std::ofstream(dir.path + "/ads.json") << R"({"rewarded": {"loadDelay": 0.5, "length": 2}})";
  std::string logFile = dir.path + "/run.log";
  // The 240 frames have to cover the 0.5 second load and the 2 second video.
  std::string cmd = std::string(ISLANDFALL_BIN) + " --headless --data-dir " + dir.path +
                    " --scene ads-demo-reward --frames 240 --log-file " + logFile + " 2>/dev/null";
  // A result of 0 means that the shell ran the program and it exited with status 0.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(logFile);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  for (const char* line :
       {"Reward opened", "Reward given!", "ads demo: earned 1 coins", "Reward closed"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  EXPECT_EQ(text.find("failed"), std::string::npos) << text;
}

}  // namespace
