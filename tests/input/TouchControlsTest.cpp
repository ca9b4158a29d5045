/*
 * Drives the on-screen stick, look area and buttons with simulated fingers and reads back the
 * axes, buttons, touches and pointer that the game would see. A test places or lifts fingers, then
 * calls Step, and only then checks the controls, since a finger change takes effect in the next
 * frame. Presses, releases and look motion last a single frame, so the number of steps between
 * actions matters. Most tests build the full control rig first; the raw touch test uses an empty
 * scene so that no widget is involved.
 */
#include <gtest/gtest.h>

#include "content/TouchControlsPrefab.hpp"
#include "platform/ui/TouchButton.hpp"
#include "platform/ui/TouchLookArea.hpp"
#include "platform/ui/TouchStick.hpp"
#include "support/UiTestSupport.hpp"

using namespace isl;

namespace {

// Build is called by the tests themselves rather than in a SetUp, because one of them needs a
// scene without the rig. The pointers are null until Build has run and belong to the loaded scene.
class TouchControlsTest : public test::UiFixture {
 protected:
  void Build() {
    LoadScene([&](Scene& s) { rig = &content::BuildTouchControls(s); });
    Step();
    // The centre is measured after a frame has run and is kept in screen pixels. It holds only for
    // the current screen size: a test that resizes the screen must measure again, as
    // StickScalesWithTheScreen does.
    stick = app->FindObjectOfType<TouchStick>();
    stickCentre = CenterOf(stick->node());
  }
  // The name must be that of a node directly under TCX-Panel, as the result of the look-up is
  // dereferenced at once.
  Vec2 ButtonCentre(const std::string& node) {
    return CenterOf(*rig->Find("TCX-Canvas/TCX-Panel/" + node));
  }
  TouchControls& in() { return app->input(); }
  SceneNode* rig = nullptr;
  TouchStick* stick = nullptr;
  Vec2 stickCentre;
};

TEST_F(TouchControlsTest, StickGivesAxesFromTheFingerOffset) {
  Build();
  // The stick's movement range is 90 reference pixels (1280 x 720 screen).
  struct Case {
    Vec2 offset;
    float h, v;
  };
  // An axis is the offset divided by 90, with the vector's length limited to 1: 45 gives 0.5. The
  // offset (90, 90) has length 127.3, so each axis becomes 90 / 127.3 = 0.7071 instead of 1.
  const Case cases[] = {
      {{45, 0}, 0.5f, 0},
      {{0, -90}, 0, -1},
      {{-180, 0}, -1, 0},            // clamped at the rim
      {{90, 90}, 0.7071f, 0.7071f},  // clamped to the unit circle, not the square
      {{3, 2}, 0, 0},                // inside the dead zone
  };
  for (auto& k : cases) {
    // The finger lands on the centre in one frame and moves in the next, so the stick takes the
    // press before the drag. Lifting it at the end of the pass returns both axes to exactly 0
    // before the next case.
    FingerAt(0, stickCentre);
    Step();
    FingerAt(0, stickCentre + k.offset);
    Step();
    EXPECT_NEAR(in().GetAxis("Horizontal"), k.h, 1e-3f) << k.offset;
    EXPECT_NEAR(in().GetAxis("Vertical"), k.v, 1e-3f) << k.offset;
    FingerUp(0);
    Step();
    EXPECT_EQ(in().GetAxis("Horizontal"), 0);
    EXPECT_EQ(in().GetAxis("Vertical"), 0);
  }
  // The handle shows the deflection.
  FingerAt(0, stickCentre);
  Step();
  FingerAt(0, stickCentre + Vec2{45, 0});
  Step(2);
  EXPECT_NEAR(stick->handle->anchoredPosition.x, 45, 1e-3f);
  FingerUp(0);
  Step();
}

TEST_F(TouchControlsTest, StickScalesWithTheScreen) {
  Build();
  app->System<Overlay2D>().SetScreenSize(2560, 1440);
  Step();
  // The stick's centre has moved in screen pixels with the new size, so stickCentre from Build no
  // longer applies.
  Vec2 c = CenterOf(stick->node());
  FingerAt(0, c);
  Step();
  FingerAt(0, c + Vec2{90, 0});  // 45 reference pixels on a screen twice as big
  Step();
  EXPECT_NEAR(in().GetAxis("Horizontal"), 0.5f, 1e-3f);
}

TEST_F(TouchControlsTest, LookAreaGivesMouseAxesFromFingerMotion) {
  Build();
  Vec2 p{900, 500};  // right of the stick, clear of the buttons
  FingerAt(0, p);
  Step();
  // The first frame of a touch has no earlier position to compare with, so it gives no look
  // motion.
  EXPECT_EQ(in().GetAxis("Mouse X"), 0);
  FingerAt(0, p + Vec2{20, -10});
  Step();
  EXPECT_NEAR(in().GetAxis("Mouse X"), 2.0f, 1e-4f);  // 0.1 per reference pixel
  EXPECT_NEAR(in().GetAxis("Mouse Y"), -1.0f, 1e-4f);
  Step();  // a finger that rests gives no motion
  EXPECT_EQ(in().GetAxis("Mouse X"), 0);
  FingerAt(0, p + Vec2{25, -10});
  Step();
  // Motion is counted from the previous frame, not from where the finger landed: 25 - 20 = 5
  // pixels, times 0.1, is 0.5. Counting from the start would give 2.5.
  EXPECT_NEAR(in().GetAxis("Mouse X"), 0.5f, 1e-4f);
  FingerUp(0);
  Step();
  EXPECT_EQ(in().GetAxis("Mouse X"), 0);
}

TEST_F(TouchControlsTest, EveryButtonHoldsItsName) {
  Build();
  const std::pair<const char*, const char*> buttons[] = {
      {"FireButton", "Fire1"},
      {"AimButton", "Aim"},
      {"ShoulderButton", "Aim Shoulder"},
      {"SprintButton", "Sprint"},
      {"JumpButton", "Jump"},
      {"CoverButton", "Cover"},
      {"ChangeButton", "Change"},
      {"ReloadButton", "R"},
      {"QButton", "Q"},
      {"EButton", "E"},
      {"AidButton", "Aidkit"},
      {"PauseButton", "Pause"},
      {"FireButtonLeft", "Fire1"},
  };
  // Each pass walks one button through its three states: down for one frame, held, then up for one
  // frame. Lifting the finger also lets FireButtonLeft produce a fresh press of Fire1, the control
  // it shares with FireButton.
  for (auto& [node, control] : buttons) {
    FingerAt(0, ButtonCentre(node));
    Step();
    EXPECT_TRUE(in().GetButtonDown(control)) << node;
    Step();
    EXPECT_TRUE(in().GetButton(control)) << node;
    EXPECT_FALSE(in().GetButtonDown(control)) << node;
    FingerUp(0);
    Step();
    EXPECT_TRUE(in().GetButtonUp(control)) << node;
    EXPECT_FALSE(in().GetButton(control)) << node;
  }
}

TEST_F(TouchControlsTest, SeveralFingersAtOnce) {
  Build();
  FingerAt(0, stickCentre);
  FingerAt(1, ButtonCentre("FireButton"));
  FingerAt(2, {900, 500});
  Step();
  EXPECT_EQ(in().touchCount(), 3);
  FingerAt(0, stickCentre + Vec2{0, 90});
  FingerAt(2, {910, 500});
  // The fire finger slides off its button: it stays held until lifted.
  FingerAt(1, ButtonCentre("FireButton") + Vec2{-200, 0});
  Step();
  // The stick finger moved 90 of 90 pixels, giving 1; the look finger moved 10 pixels at 0.1 each,
  // also 1.
  EXPECT_NEAR(in().GetAxis("Vertical"), 1, 1e-3f);
  EXPECT_NEAR(in().GetAxis("Mouse X"), 1, 1e-3f);
  EXPECT_TRUE(in().GetButton("Fire1"));
  // A second finger on the fire button and one lifted: still held.
  FingerAt(3, ButtonCentre("FireButton"));
  Step();
  // Finger 3 must be down for a frame before finger 1 lifts, so the button passes from two fingers
  // to one without a gap. It lets go only when the last finger leaves.
  FingerUp(1);
  Step();
  EXPECT_TRUE(in().GetButton("Fire1"));
  FingerUp(3);
  Step();
  EXPECT_FALSE(in().GetButton("Fire1"));
  EXPECT_NEAR(in().GetAxis("Vertical"), 1, 1e-3f);  // the stick finger never moved off
}

TEST_F(TouchControlsTest, ControlsThatStopTakingInputLetGo) {
  Build();
  auto* group = rig->Find("TCX-Canvas")->GetComponent<CanvasGroup>();
  FingerAt(0, ButtonCentre("JumpButton"));
  FingerAt(1, stickCentre);
  Step();
  FingerAt(1, stickCentre + Vec2{90, 0});
  Step();
  EXPECT_TRUE(in().GetButton("Jump"));
  // The full map opens over the controls: they stay visible but stop taking input.
  group->interactable = false;
  group->blocksRaycasts = false;
  Step();
  // Both fingers are still down here, so the controls must drop their state themselves without
  // waiting for a lift.
  EXPECT_FALSE(in().GetButton("Jump"));
  EXPECT_EQ(in().GetAxis("Horizontal"), 0);
  // The old fingers leave first, so the tap that follows is a new press and shows that a disabled
  // button ignores it.
  FingerUp(0);
  FingerUp(1);
  Step();
  Tap(ButtonCentre("JumpButton"));
  EXPECT_FALSE(in().GetButton("Jump"));
  group->interactable = group->blocksRaycasts = true;
  // The pause menu hides the controls while a finger is down.
  FingerAt(0, ButtonCentre("JumpButton"));
  Step();
  EXPECT_TRUE(in().GetButton("Jump"));
  // Deactivating the canvas is a second way to stop input, and it too must release a button whose
  // finger has not lifted.
  rig->Find("TCX-Canvas")->SetActive(false);
  Step();
  EXPECT_FALSE(in().GetButton("Jump"));
}

TEST_F(TouchControlsTest, RawTouchListAndPrimaryPointer) {
  LoadScene([](Scene&) {});
  FingerAt(0, {100, 100});
  Step();
  ASSERT_EQ(in().touchCount(), 1);
  EXPECT_EQ(in().touches()[0].phase, TouchPhase::Began);
  EXPECT_EQ(in().touches()[0].fingerId, 0);
  EXPECT_TRUE(in().pointer().pressed);
  Step();
  EXPECT_EQ(in().touches()[0].phase, TouchPhase::Stationary);
  FingerAt(0, {130, 90});
  FingerAt(1, {600, 300});
  Step();
  ASSERT_EQ(in().touchCount(), 2);
  EXPECT_EQ(in().touches()[0].phase, TouchPhase::Moved);
  EXPECT_EQ(in().touches()[0].deltaPosition, (Vec2{30, -10}));
  EXPECT_EQ(in().touches()[1].phase, TouchPhase::Began);
  EXPECT_EQ(in().pointer().position, (Vec2{130, 90}));  // the first finger leads
  EXPECT_TRUE(in().pointer().held);
  FingerUp(0);
  Step();
  ASSERT_EQ(in().touchCount(), 2);
  // A lifted finger stays in the list for one frame as Ended, so the count is still 2. It is
  // dropped in the next frame, leaving finger 1.
  EXPECT_EQ(in().touches()[0].phase, TouchPhase::Ended);
  Step();
  EXPECT_EQ(in().touchCount(), 1);
  // With a mouse, the mouse is the primary pointer.
  MouseAt({50, 60}, true);
  Step();
  EXPECT_EQ(in().pointer().position, (Vec2{50, 60}));
  EXPECT_TRUE(in().pointer().pressed);
  EXPECT_EQ(in().touchCount(), 1);  // the mouse is not a touch
  MouseAt({50, 60}, false);
  Step();
  EXPECT_TRUE(in().pointer().released);
}

TEST_F(TouchControlsTest, PrefabHasThePathsTheGameLooksUp) {
  Build();
  for (const char* path :
       {"TCX-FPP-Rig/TCX-Canvas", "TCX-FPP-Rig/TCX-Canvas/TCX-Panel/AidButton/HealthText",
        "TCX-FPP-Rig/TCX-Canvas/PickUP-Items-List/Viewport/Content/ButtonSample"})
    EXPECT_NE(app->Find(path), nullptr) << path;
  // The canvas must be found by its bare name as well as by its full path.
  EXPECT_NE(app->Find("TCX-Canvas"), nullptr);
  EXPECT_NE(
      app->Find("TCX-FPP-Rig/TCX-Canvas/TCX-Panel/AidButton/HealthText")->GetComponent<Text>(),
      nullptr);
  SceneNode* list = app->Find("TCX-FPP-Rig/TCX-Canvas/PickUP-Items-List");
  // The list and its sample start inactive, yet the path look-ups above still have to find them.
  EXPECT_FALSE(list->activeSelf());
  EXPECT_NE(list->GetComponent<ScrollList>(), nullptr);
  SceneNode* sample = list->Find("Viewport/Content/ButtonSample");
  EXPECT_FALSE(sample->activeSelf());
  EXPECT_NE(sample->GetComponent<Button>(), nullptr);
  EXPECT_NE(sample->GetComponent<Image>(), nullptr);
}

}  // namespace
