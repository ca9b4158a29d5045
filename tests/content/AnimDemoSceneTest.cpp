// The anim-demo scene plays both characters through walking, running,
// aiming and dancing, headless, and quits when done.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "content/AnimDemoActor.hpp"
#include "content/Scenes.hpp"
#include "platform/animation/AimSolver.hpp"
#include "platform/animation/AnimationDriver.hpp"
#include "support/TestApp.hpp"

namespace isl::test {
namespace {

// Plays the demo scene in two ways. The first test loads it in process and steps it frame by
// frame, sampling the bot's animation and aim until the scene asks to quit, then checks the log
// for each stage. The second runs the built program through the shell and judges it by its exit
// code and log file.
class AnimDemoSceneTest : public AppFixture {};

TEST_F(AnimDemoSceneTest, BothCharactersWalkRunAimAndTheBotDances) {
  LoadScene(content::BuildAnimDemoScene);
  SceneNode* player = app->activeScene().Find("Player");
  SceneNode* bot = app->activeScene().Find("Bot");
  ASSERT_TRUE(player && bot);
  auto* botAnim = bot->GetComponent<AnimationDriver>();
  auto* botAim = bot->GetComponentInChildren<AimSolver>(true);
  ASSERT_TRUE(botAnim && botAim);
  Vec3 start = player->position();
  // Starts at the largest possible angle, so the final check fails if the aim was never measured.
  float bestAim = 180;
  bool danced = false;
  int frames = 0;
  // The cap of 2400 frames ends the loop if the scene never quits; the check below is tighter, at
  // 1800.
  while (!app->quitRequested() && frames < 60 * 40) {
    Step(1);
    ++frames;
    // The error counts only while the bot is in a shooting state and the solver has nearly full
    // weight, since a chest still blending in is not yet on target.
    if (botAnim->IsInTag(2, "Shooting") && botAim->weight > 0.99f)
      bestAim = std::min(bestAim, botAim->AimError());
    danced = danced || botAnim->IsInState(0, "Dance");
  }
  EXPECT_TRUE(app->quitRequested()) << "the headless demo ends by itself";
  EXPECT_LT(frames, 60 * 30);
  for (const char* line :
       {"anim-demo: Player walks", "anim-demo: Player runs", "anim-demo: Player sprints",
        "anim-demo: Player aims", "anim-demo: Bot walks", "anim-demo: Bot aims",
        "anim-demo: Bot dances", "anim-demo: Player finished reloading",
        "anim-demo: Bot finished reloading", "anim-demo: Player used an aid kit",
        "anim-demo: Player is done"})
    EXPECT_EQ(log.Count(line), 1) << line;
  EXPECT_TRUE(danced);
  EXPECT_LT(bestAim, 2.0f) << "the bot's chest points at the player's head";
  // Root motion carried the player around its circles.
  EXPECT_GT(Distance(start, player->position()), 1.0f);
}

TEST(AnimDemoProgram, RunsHeadlessFromTheCommandLine) {
  TempDir dir;
  std::string logFile = dir.path + "/demo.log";
  // The log goes to a file in the temporary folder, where the test reads it after the program has
  // ended.
  std::string cmd = std::string(ISLANDFALL_BIN) + " --headless --scene anim-demo --data-dir " +
                    dir.path + " --log-file " + logFile + " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(logFile);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("anim-demo: Bot dances"), std::string::npos);
  EXPECT_NE(text.str().find("anim-demo: Player is done"), std::string::npos);
}

}  // namespace
}  // namespace isl::test
