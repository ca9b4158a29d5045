/*
 * Flies a plane along waypoints and trails it with a camera rig, stepping a loaded scene and
 * checking where each ends up. The movement tests step at 0.02 s, so a frame covers 1 unit at 50
 * units a second. The look tests feed horizontal drags, as scripted touches or as raw pointers set
 * before a step, and read the yaw back at a tenth of a degree per pixel. Input therefore has to be
 * in place before the step that consumes it.
 */
#include <gtest/gtest.h>

#include "plane/PlaneLookController.hpp"
#include "plane/PlaneMovement.hpp"
#include "platform/input/PointerInput.hpp"
#include "platform/input/RawInput.hpp"
#include "platform/input/TouchControls.hpp"
#include "support/TestApp.hpp"

using namespace isl;
using isl::test::AppFixture;

using PlaneTest = AppFixture;

// The plane's yaw of 30 matches neither leg's heading (0 along +z, then 90 along +x), so turning
// to face the direction of travel would fail the orientation checks.
TEST_F(PlaneTest, FliesItsRouteKeepingOrientationAndStopsAtTheEnd) {
  PlaneMovement* pm = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& plane = s.CreateNode("Plane");
    plane.set_rotation(Quat::Euler(0, 30, 0));
    SceneNode& a = s.CreateNode("A");
    a.set_position({0, 0, 100});
    SceneNode& b = s.CreateNode("B");
    b.set_position({100, 0, 100});
    pm = &plane.AddComponent<PlaneMovement>();
    pm->waypoints = {&a, &b};
  });
  SceneNode& plane = pm->node();
  Step(30, 0.02f);  // 0.6 s at 50 u/s: 30 units along +z
  // Accepts 28 to 30 units, which leaves room for one 1-unit step fewer than the 30 frames
  // suggest.
  EXPECT_NEAR(plane.position().z, 29.0f, 1.01f);
  EXPECT_NEAR(plane.eulerAngles().y, 30.0f, 1e-3f);
  ASSERT_TRUE(StepUntil([&] { return pm->currentIndex() == 1; }, 400, 0.02f));
  EXPECT_LT(Distance(plane.position(), {0, 0, 100}), 5.0f);
  // Arrival shows as the component disabling itself. The 100-unit leg needs roughly 100 frames, so
  // 400 is just an upper bound.
  ASSERT_TRUE(StepUntil([&] { return !pm->enabled(); }, 400, 0.02f));
  Vec3 stop = plane.position();
  EXPECT_LT(Distance(stop, {100, 0, 100}), 5.0f);
  Step(10, 0.02f);
  EXPECT_EQ(plane.position(), stop);
  EXPECT_NEAR(plane.eulerAngles().y, 30.0f, 1e-3f);
}

// A single waypoint is both first and last: 60 frames could cover 60 units, yet the plane halts
// about 15 along. With an empty list it neither moves nor disables itself.
TEST_F(PlaneTest, OneWaypointAndNoWaypoints) {
  PlaneMovement* one = nullptr;
  PlaneMovement* none = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& wp = s.CreateNode("WP");
    wp.set_position({0, 0, 20});
    one = &s.CreateNode("One").AddComponent<PlaneMovement>();
    one->waypoints = {&wp};
    none = &s.CreateNode("None").AddComponent<PlaneMovement>();
  });
  Step(60, 0.02f);
  EXPECT_FALSE(one->enabled());
  EXPECT_NEAR(one->node().position().z, 15.0f, 1.01f);  // stops once within 5 units
  EXPECT_TRUE(none->enabled());
  EXPECT_EQ(none->node().position(), Vec3{});
}

namespace {
Touch MakeTouch(int id, float x, TouchPhase ph) {
  Touch t;
  t.fingerId = id;
  t.position = {x, 100};
  t.phase = ph;
  return t;
}
}  // namespace

TEST_F(PlaneTest, TouchLookTracksOnlyTheFirstFingerAndEndsOnEnded) {
  ScriptedInput input;
  app->input().AddSource(&input);
  PlaneLookController* look = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& plane = s.CreateNode("Plane");
    plane.set_position({0, 300, 0});
    SceneNode& rig = s.CreateNode("Rig");
    rig.set_rotation(Quat::Euler(0, 10, 0));
    look = &rig.AddComponent<PlaneLookController>();
    look->plane = &plane;
  });
  // Touches are keyed by absolute frame number, and f is the next frame to run, so the first Step
  // plays f and each Step(2) plays the following two.
  int f = app->time().frameCount() + 1;
  // A moved touch with no drag tracked does nothing.
  input.AddTouch(MakeTouch(0, 300, TouchPhase::Moved), f);
  input.AddTouch(MakeTouch(0, 100, TouchPhase::Began), f + 1);
  input.AddTouch(MakeTouch(0, 150, TouchPhase::Moved), f + 2);  // +5 degrees
  input.AddTouch(MakeTouch(0, 150, TouchPhase::Canceled), f + 3);
  input.AddTouch(MakeTouch(0, 170, TouchPhase::Moved), f + 4);  // still tracked: +2
  input.AddTouch(MakeTouch(0, 170, TouchPhase::Ended), f + 5);
  input.AddTouch(MakeTouch(0, 400, TouchPhase::Moved), f + 6);  // not tracked
  // A second finger beginning while the first is down is ignored.
  input.AddTouch(MakeTouch(0, 400, TouchPhase::Stationary), f + 7);
  input.AddTouch(MakeTouch(1, 500, TouchPhase::Began), f + 7);
  input.AddTouch(MakeTouch(0, 400, TouchPhase::Stationary), f + 8);
  // Had finger 1 taken over the drag, its 400 pixels would add 40 degrees and the final yaw would
  // read 57 instead of 17.
  input.AddTouch(MakeTouch(1, 900, TouchPhase::Moved), f + 8);
  Step();
  EXPECT_NEAR(look->yaw(), 10.0f, 1e-3f);
  Step(2);
  EXPECT_NEAR(look->yaw(), 15.0f, 1e-3f);
  Step(2);
  EXPECT_NEAR(look->yaw(), 17.0f, 1e-3f);
  EXPECT_TRUE(look->dragging());
  Step(2);
  EXPECT_FALSE(look->dragging());
  EXPECT_NEAR(look->yaw(), 17.0f, 1e-3f);
  Step(2);
  EXPECT_NEAR(look->yaw(), 17.0f, 1e-3f);
  // The source is a local that dies with this test body while the app lives on, so it must be
  // unplugged first.
  app->input().RemoveSource(&input);
}

// A desktop player has no fingers: a mouse drag turns the view the same way,
// and a finger, when there is one, takes precedence.
TEST_F(PlaneTest, MouseDragTurnsTheViewWhenNoFingerIsDown) {
  RawInput& raw = app->System<RawInput>();
  app->System<PointerInput>();
  PlaneLookController* look = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& plane = s.CreateNode("Plane");
    plane.set_position({0, 300, 0});
    look = &s.CreateNode("Rig").AddComponent<PlaneLookController>();
    look->plane = &plane;
  });
  // Replaces the whole pointer list, so one mouse pointer remains and any finger from an earlier
  // frame is gone.
  auto mouse = [&](float x, bool down) { raw.pointers = {{0, {x, 200}, down, false}}; };
  mouse(100, false);
  Step();
  mouse(400, false);  // moving without the button turns nothing
  Step();
  EXPECT_NEAR(look->yaw(), 0, 1e-3f);
  mouse(400, true);
  Step();
  EXPECT_TRUE(look->dragging());
  mouse(450, true);
  Step();
  mouse(430, true);
  Step();
  EXPECT_NEAR(look->yaw(), 3.0f, 1e-3f);  // +50 then -20 pixels
  // The 50-pixel jump arriving with the release must not count, or the yaw would become 8.
  mouse(480, false);                      // released: the drag ends, as a lifted finger's does
  Step();
  EXPECT_FALSE(look->dragging());
  mouse(600, false);
  Step();
  EXPECT_NEAR(look->yaw(), 3.0f, 1e-3f);

  // A finger down wins over the mouse held at the same time.
  mouse(600, true);
  raw.pointers.push_back({1, {100, 100}, true, true});
  Step();
  // The finger moves 20 pixels for 2 degrees while the mouse moves 300, which would have added 30.
  raw.pointers = {{0, {900, 200}, true, false}, {1, {120, 100}, true, true}};
  Step();
  EXPECT_NEAR(look->yaw(), 3.0f + 2.0f, 1e-3f);
}

// The rig's position follows the plane's heading, 35 units back and 25 up, while its yaw stays its
// own. With the plane at yaw 90, behind means -x, so x settles at 10 - 35 = -25 and z stays 20,
// although the rig looks along 200.
TEST_F(PlaneTest, RigSettlesBehindAndAboveWhateverTheYaw) {
  PlaneLookController* look = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& plane = s.CreateNode("Plane");
    plane.set_position({10, 300, 20});
    plane.set_rotation(Quat::Euler(0, 90, 0));
    SceneNode& rig = s.CreateNode("Rig");
    rig.set_rotation(Quat::Euler(0, 200, 0));
    look = &rig.AddComponent<PlaneLookController>();
    look->plane = &plane;
  });
  Step(300);
  Vec3 p = look->node().position();
  EXPECT_NEAR(p.y, 300.0f + 25.0f, 1e-2f);
  EXPECT_NEAR(p.x, 10.0f - 35.0f, 1e-2f);  // behind a plane flying +x
  EXPECT_NEAR(p.z, 20.0f, 1e-2f);
  Vec3 e = look->node().eulerAngles();
  EXPECT_NEAR(e.x, 45.0f, 0.05f);
  EXPECT_NEAR(e.y, 200.0f, 0.05f);
}
