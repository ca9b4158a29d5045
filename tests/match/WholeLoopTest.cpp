// The program itself, headless: the startup scene plays its intro and opens
// the lobby; a match with no bots is won on its first frames; and the scenes
// of the loop follow each other in a running application.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bots/BotSettings.hpp"
#include "content/Scenes.hpp"
#include "match/GameController.hpp"
#include "match/PauseMenu.hpp"
#include "plane/PlaneJumpSystem.hpp"
#include "platform/render/Camera.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"
#include "player/ThirdPersonOrbitCam.hpp"
#include "support/ProgramRun.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

using test::RunProgram;

std::vector<nlohmann::json> ReadTrace(const std::string& path) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) lines.push_back(nlohmann::json::parse(l));
  return lines;
}

TEST(WholeLoopProgram, FromTheStartupSceneTheLobbyOpens) {
  test::TempDir dir;
  std::string trace = dir.path + "/trace.jsonl";
  ASSERT_EQ(
      RunProgram("--headless --bots 0 --data-dir " + dir.path + " --frames 540 --trace " + trace),
      0);
  auto lines = ReadTrace(trace);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front()["scene"], "startup");
  EXPECT_EQ(lines.front()["match"]["phase"], "intro");
  EXPECT_EQ(lines.back()["scene"], "lobby");
}

TEST(WholeLoopProgram, AMatchWithoutBotsIsWonOnItsFirstFrames) {
  test::TempDir dir;
  std::string trace = dir.path + "/trace.jsonl";
  ASSERT_EQ(RunProgram("--headless --scene level1 --bots 0 --data-dir " + dir.path +
                       " --frames 3 --trace " + trace),
            0);
  auto lines = ReadTrace(trace);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front()["scene"], "level1");
  EXPECT_EQ(lines.front()["match"]["phase"], "won");
  EXPECT_EQ(lines.front()["match"]["kills"], 0);
}

using WholeLoopTest = test::AppFixture;

// startup -> lobby -> level1 -> (result) -> startup, with the scenes' own
// objects doing the moving except for the lobby's play button.
TEST_F(WholeLoopTest, TheScenesOfTheLoopFollowEachOther) {
  content::RegisterScenes(*app);
  SetBotCount(*app, 0);
  app->scenes().LoadSceneNow(0);
  ASSERT_TRUE(StepUntil([&] { return app->activeScene().name() == "lobby"; }, 60 * 10));
  app->scenes().LoadScene("level1");  // the lobby's play button
  ASSERT_TRUE(StepUntil([&] { return app->activeScene().name() == "level1"; }, 10));
  Step();
  auto* gc = app->FindObjectOfType<GameController>();
  ASSERT_NE(gc, nullptr);
  EXPECT_TRUE(gc->winDetected());
  // The win panel, then its lobby button.
  SceneNode* panel = app->activeScene().FindPath("ResultCanvas/LevelFinished");
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(StepUntil([&] { return panel->activeSelf(); }, 60 * 5));
  gc->ClickLobby();
  ASSERT_TRUE(StepUntil([&] { return app->activeScene().name() == "startup"; }, 5));
  EXPECT_TRUE(app->FindAllWithTag("zoneTT").empty());
  ASSERT_TRUE(StepUntil([&] { return app->activeScene().name() == "lobby"; }, 60 * 10));
}

// The match scene wires the drop and the pause menu to its own objects.
TEST_F(WholeLoopTest, TheMatchSceneWiresTheDropAndThePause) {
  content::RegisterScenes(*app);
  SetBotCount(*app, 2);
  app->scenes().LoadSceneNow(app->scenes().IndexOf("level1"));
  Step();
  auto* drop = app->FindObjectOfType<PlaneJumpSystem>();
  ASSERT_NE(drop, nullptr);
  EXPECT_TRUE(drop->player && drop->planeRoot && drop->seatPoint && drop->cameraHolder &&
              drop->mainCam && drop->planeEndPoint && drop->orbitCam && drop->jumpButton &&
              drop->openParachuteButton && drop->allControls && drop->parachuteModel &&
              drop->autoJumpText);
  EXPECT_FALSE(drop->player->activeSelf());
  EXPECT_FALSE(drop->allControls->activeSelf());
  auto* pause = app->FindObjectOfType<PauseMenu>();
  ASSERT_NE(pause, nullptr);
  EXPECT_TRUE(pause->thisObject && pause->CamH && pause->MUSIC);
  EXPECT_EQ(pause->GFQ.size(), 6u);
  auto* gc = app->FindObjectOfType<GameController>();
  ASSERT_NE(gc, nullptr);
  EXPECT_EQ(gc->trackedBots(), 2);
  EXPECT_FALSE(gc->winDetected());
  EXPECT_EQ(gc->EnemyCounter->text, "2");
  EXPECT_TRUE(gc->arrowEnabled());
  EXPECT_FALSE(app->FindAllWithTag("Music").empty());
}

}  // namespace
}  // namespace isl
