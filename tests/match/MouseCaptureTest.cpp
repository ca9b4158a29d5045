// The desktop mouse in the match and the training course: captured (locked,
// hidden) while the player plays, free for the plane's JUMP button, the pause
// menu, the full map, a dead player (whose on-screen controls go) and the
// result panels; Escape frees it in
// the course, where no pause menu takes Escape, and a click takes it back.
#include <gtest/gtest.h>

#include "bots/BotSettings.hpp"
#include "content/Scenes.hpp"
#include "match/MouseCapture.hpp"
#include "match/PauseMenu.hpp"
#include "plane/PlaneJumpSystem.hpp"
#include "platform/input/RawInput.hpp"
#include "platform/input/TouchControls.hpp"
#include "player/AimBehaviour.hpp"
#include "player/ControlNames.hpp"
#include "player/PlayerHealthManager.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

class MouseCaptureTest : public test::AppFixture {
 protected:
  MouseCaptureTest() {
    content::RegisterScenes(*app);
    SetBotCount(*app, 0);
    app->input().AddSource(&input);
  }
  ~MouseCaptureTest() override { app->input().RemoveSource(&input); }
  void Load(const char* scene) {
    app->scenes().LoadSceneNow(app->scenes().IndexOf(scene));
    Step(3);
    capture = app->FindObjectOfType<MouseCapture>();
    ASSERT_NE(capture, nullptr);
  }
  /// A press and release of a control, then a frame.
  void Press(const char* control) {
    int f = app->time().frameCount() + 1;
    input.HoldButton(control, f, f);
    Step(3);
  }
  bool Captured() {
    RawInput& raw = app->System<RawInput>();
    EXPECT_EQ(raw.cursorVisible, !raw.cursorLocked);
    return raw.cursorLocked;
  }
  ScriptedInput input;
  MouseCapture* capture = nullptr;
};

TEST_F(MouseCaptureTest, TheMatchCapturesInPlayAndFreesForEveryMenu) {
  Load("level1");
  PlaneJumpSystem* drop = app->FindObjectOfType<PlaneJumpSystem>();
  ASSERT_NE(drop, nullptr);
  EXPECT_FALSE(Captured()) << "seated: the JUMP button wants the pointer";
  drop->Jump();
  Step();
  EXPECT_TRUE(Captured()) << "the fall looks around";
  // Escape pauses and frees it; Escape again resumes and captures it.
  Press(controls::kPause);
  ASSERT_EQ(app->time().timeScale(), 0.0f);
  EXPECT_FALSE(Captured());
  Press(controls::kPause);
  ASSERT_EQ(app->time().timeScale(), 1.0f);
  EXPECT_TRUE(Captured());
  // So does the menu's own resume.
  Press(controls::kPause);
  app->FindObjectOfType<PauseMenu>()->OnResume();
  Step();
  EXPECT_TRUE(Captured());
  // The full map (M) frees it while open, and hides the crosshair.
  AimBehaviour* aim = app->FindObjectOfType<AimBehaviour>();
  ASSERT_TRUE(aim && aim->coveringPanels.size() == 1 && aim->coveringPanels[0]);
  EXPECT_FALSE(aim->coveringPanels[0]->activeInHierarchy());
  Press(controls::kMap);
  EXPECT_FALSE(Captured());
  EXPECT_TRUE(aim->coveringPanels[0]->activeInHierarchy());
  Press(controls::kMap);
  EXPECT_TRUE(Captured());
  // A dead player has nothing to look at; the result panel follows.
  PlayerHealthManager* health = app->FindObjectOfType<PlayerHealthManager>();
  ASSERT_NE(health, nullptr);
  health->TakeDamageOne(1000);
  Step();
  EXPECT_FALSE(Captured());
  SceneNode* controls = app->Find("TCX-FPP-Rig/TCX-Canvas");
  ASSERT_NE(controls, nullptr);
  EXPECT_FALSE(controls->activeSelf()) << "no on-screen controls over the dead player";
  // Leaving the match leaves the pointer free.
  capture->node().SetActive(false);
  EXPECT_FALSE(Captured());
}

TEST_F(MouseCaptureTest, TheCourseCapturesEscapeFreesAndAClickInTheViewRecaptures) {
  Load("training");
  ASSERT_TRUE(capture->escapeFrees);
  Step(10);
  EXPECT_TRUE(Captured());
  Press(controls::kPause);
  EXPECT_FALSE(Captured()) << "free to reach the LOBBY button";
  Step(10);
  EXPECT_FALSE(Captured());
  Press(controls::kFire);
  EXPECT_TRUE(Captured());
  Press(controls::kPause);
  Press(controls::kPause);
  EXPECT_TRUE(Captured()) << "Escape again takes it back too";
}

}  // namespace
}  // namespace isl
