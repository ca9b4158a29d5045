/*
 * Checks the components that follow a target: two smoothed cameras, the minimap camera and the
 * full map's player icon. Each test places a target, steps frames of a chosen length and compares
 * the follower's position or rotation with values worked out by hand. The frame length matters,
 * because it sets the smoothing fraction for CameraFollow and the number of physics steps for
 * dkCameraController.
 */
#include <gtest/gtest.h>

#include "maps/CameraFollow.hpp"
#include "maps/FullMapPlayerIcon.hpp"
#include "maps/MiniMapCameraFollow.hpp"
#include "maps/dkCameraController.hpp"
#include "support/TestApp.hpp"

using namespace isl;
using isl::test::AppFixture;

using FollowTest = AppFixture;

TEST_F(FollowTest, CameraFollowJumpsToGoalWhenStepIsLimitedToOne) {
  CameraFollow* cf = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& t = s.CreateNode("Target");
    t.set_position({5, 0, 5});
    t.set_rotation(Quat::Euler(0, 90, 0));
    cf = &s.CreateNode("Cam").AddComponent<CameraFollow>();
    cf->target = &t;
  });
  Step(1, 0.3f);  // 5 x 0.3 = 1.5, limited to 1
  // Target (5, 0, 5) plus the turned offset (-6, 2, 0) gives the goal (-1, 2, 5), reached in a
  // single frame because the fraction is 1.
  Vec3 p = cf->node().position();
  // (0, 2, -6) in a frame turned 90 degrees right is (-6, 2, 0).
  EXPECT_NEAR(p.x, -1.0f, 1e-4f);
  EXPECT_NEAR(p.y, 2.0f, 1e-4f);
  EXPECT_NEAR(p.z, 5.0f, 1e-4f);
  EXPECT_NEAR(Angle(cf->node().rotation(), Quat::Euler(0, 90, 0)), 0.0f, 1e-2f);
}

TEST_F(FollowTest, CameraFollowSmoothsAndSkipsMissingTarget) {
  CameraFollow* cf = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& t = s.CreateNode("Target");
    // z = 6 cancels the offset's -6, which leaves height as the only axis to move on.
    t.set_position({0, 0, 6});
    cf = &s.CreateNode("Cam").AddComponent<CameraFollow>();
    cf->target = &t;
  });
  Step(1, 0.1f);  // t = 0.5: half-way to (0, 2, 0)
  EXPECT_NEAR(cf->node().position().y, 1.0f, 1e-4f);
  app->Destroy(*app->Find("Target"));
  Step(1, 0.1f);  // the target lives until this frame ends
  // Read after the frame in which the target could still be followed. From here the camera must
  // not be written at all, hence the exact comparison.
  float y = cf->node().position().y;
  Step(2, 0.1f);
  EXPECT_EQ(cf->node().position().y, y);
}

TEST_F(FollowTest, MinimapCameraHoldsHeightAndMarkersTurnAgainstHeading) {
  MiniMapCameraFollow* mm = nullptr;
  FullMapPlayerIcon* icon = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& p = s.CreateNode("Player");
    p.set_position({100, 7, -50});
    p.set_rotation(Quat::Euler(0, 90, 0));
    SceneNode& cam = s.CreateNode("MiniCam");
    cam.set_rotation(Quat::Euler(90, 0, 0));
    mm = &cam.AddComponent<MiniMapCameraFollow>();
    mm->player = &p;
    icon = &s.CreateNode("Icon").AddComponent<FullMapPlayerIcon>();
    icon->player = &p;
  });
  Step();
  // x and z are the player's, while its height of 7 is ignored in favour of 80.
  EXPECT_EQ(mm->node().position(), (Vec3{100, 80, -50}));
  EXPECT_NEAR(mm->node().eulerAngles().x, 90.0f, 1e-2f);     // orientation left alone
  EXPECT_NEAR(icon->node().eulerAngles().z, 270.0f, 1e-2f);  // -90 about z
}

TEST_F(FollowTest, DkCameraClosesTenPercentPerPhysicsStep) {
  dkCameraController* dk = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& t = s.CreateNode("Target");
    t.set_position({0, 0, 0});
    SceneNode& cam = s.CreateNode("Cam");
    cam.set_position({0, 0, -100});
    dk = &cam.AddComponent<dkCameraController>();
    dk->target = &t;
  });
  Step(1, 0.02f);  // Start; no fixed update before it
  Step(1, 0.02f);  // one physics step
  // Looking along +z, the offset (0, 5, 5) is already in camera axes.
  Vec3 p = dk->node().position();
  EXPECT_NEAR(p.z, -100.0f + (5.0f + 100.0f) * 0.1f, 1e-3f);
  EXPECT_NEAR(p.y, 0.5f, 1e-3f);
  // The remaining gap shrinks by 0.9 a step, so after 600 steps it is negligible. What is left is
  // the offset's own length, the root of 50 or about 7.1, which the limit of 10 allows for in
  // whatever direction the offset points.
  Step(600, 0.02f);
  EXPECT_LT(Distance(dk->node().position(), {0, 0, 0}), 10.0f);
}
