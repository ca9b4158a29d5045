#include <gtest/gtest.h>

#include <cmath>

#include "content/AnimGraphs.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/NullAudioBackend.hpp"
#include "platform/physics/Collider.hpp"
#include "player/ControlNames.hpp"
#include "player/PlayerTestSupport.hpp"

using namespace isl;
namespace c = isl::controls;

namespace {

class LocomotionTest : public test::PlayerFixture {
 protected:
  /// Ground speed over `seconds` once the blend has settled.
  float MeasuredSpeed(float seconds = 1.0f) {
    Run(0.6f);
    Vec3 a = pos();
    Run(seconds);
    Vec3 b = pos();
    return Distance(Vec3{a.x, 0, a.z}, Vec3{b.x, 0, b.z}) / seconds;
  }
};

TEST_F(LocomotionTest, WalkingForwardFollowsTheCameraHeadingAtTheTunedSpeeds) {
  const LocomotionTuning tune = content::PlayerLocomotion();
  BuildYard({}, 90);  // the camera starts behind the player, looking along +x
  // Full stick runs, half stick walks (the speed factor times the stick).
  Axis(c::kVertical, 1);
  EXPECT_NEAR(MeasuredSpeed(), tune.runSpeed, 0.15f);
  Vec3 start = pos();
  Run(1);
  Vec3 d = pos() - start;
  EXPECT_GT(d.x, 3.5f);
  EXPECT_NEAR(d.z, 0, 0.05f);
  EXPECT_EQ(rig.manager->StateName(), "run");
  Axis(c::kVertical, 0.5f);
  EXPECT_NEAR(MeasuredSpeed(), tune.walkSpeed, 0.15f);
  EXPECT_EQ(rig.manager->StateName(), "walk");
  // The body turns to the camera's heading when the camera turns.
  Axis(c::kMouseX, 1);
  Step(10);  // 10 frames x 6 x 0.6 = 36 degrees
  Axis(c::kMouseX, 0);
  Run(1.5f);
  EXPECT_NEAR(rig.orbit->GetH(), 126, 0.5f);
  EXPECT_NEAR(player().eulerAngles().y, 126, 2);
  EXPECT_NEAR(rig.manager->GetLastDirection().x, std::sin(126 * kDeg2Rad), 1e-3f);
}

TEST_F(LocomotionTest, SprintWidensTheViewOnlyWhenMovingAndNotAiming) {
  const LocomotionTuning tune = content::PlayerLocomotion();
  BuildYard();
  // Standing with the button held: no sprint.
  Hold(c::kSprint);
  Run(0.5f);
  EXPECT_FALSE(rig.manager->IsSprinting());
  EXPECT_EQ(rig.orbit->targetFieldOfView(), 60);
  // Moving forward: the view goes to 100 and the body to sprint speed.
  Axis(c::kVertical, 1);
  EXPECT_NEAR(MeasuredSpeed(), tune.sprintSpeed, 0.2f);
  EXPECT_EQ(rig.orbit->targetFieldOfView(), 100);
  EXPECT_GT(camera().fieldOfView, 90);
  EXPECT_EQ(rig.manager->StateName(), "sprint");
  // Backwards with sprint held: the sprint view but not the sprint speed.
  Axis(c::kVertical, -1);
  float back = MeasuredSpeed();
  EXPECT_EQ(rig.orbit->targetFieldOfView(), 100);
  EXPECT_LT(back, tune.runSpeed + 0.2f);
  EXPECT_LT(rig.move->speedValue(), 0);
  // Letting go returns the view to the default.
  Hold(c::kSprint, false);
  Run(0.1f);
  EXPECT_EQ(rig.orbit->targetFieldOfView(), 60);
  // Aiming forbids sprinting.
  Axis(c::kVertical, 1);
  Hold(c::kAim);
  Run(0.5f);
  ASSERT_TRUE(rig.aim->aimOn());
  Hold(c::kSprint);
  Run(0.5f);
  EXPECT_FALSE(rig.manager->CanSprint());
  EXPECT_FALSE(rig.manager->IsSprinting());
  EXPECT_EQ(rig.orbit->targetFieldOfView(), 60);
  EXPECT_LT(MeasuredSpeed(0.5f), tune.aimSpeed + 0.3f);
}

TEST_F(LocomotionTest, AJumpTakesOffHoldsTheLockAndReleasesItOnLanding) {
  BuildYard();
  const int moveCode = rig.move->GetBehaviourCode();
  float y0 = pos().y;
  Tap(c::kJump);
  Step(2);
  EXPECT_EQ(rig.manager->lockedBehaviourCode(), moveCode);
  EXPECT_TRUE(anim().GetBool("Jump"));
  float top = y0;
  bool landed = StepUntil(
      [&] {
        top = std::max(top, pos().y);
        return !anim().GetBool("Jump");
      },
      180);
  ASSERT_TRUE(landed);
  // The apex is the jump height (the capsule's foot starts on the ground).
  EXPECT_NEAR(top - y0, rig.move->jumpHeight, 0.25f);
  EXPECT_EQ(rig.manager->lockedBehaviourCode(), 0);
  EXPECT_FALSE(rig.move->jumpRequested());
  // Landing counts from 0.6 above the ground (the ground test's reach); the
  // body settles on the ground right after.
  EXPECT_LT(pos().y - y0, 0.65f);
  Run(0.5f);
  EXPECT_NEAR(pos().y, y0, 0.05f);
  // Friction is back for standing.
  EXPECT_FLOAT_EQ(player().GetComponent<Collider>()->material().staticFriction, 0.6f);
}

TEST_F(LocomotionTest, ARunningJumpCarriesTheRunButDoesNotFlingTheBody) {
  BuildYard();
  Axis(c::kVertical, 1);
  Run(1);
  float z0 = pos().z;
  Tap(c::kJump);
  ASSERT_TRUE(StepUntil([&] { return anim().GetBool("Jump"); }, 10));
  ASSERT_TRUE(StepUntil([&] { return !anim().GetBool("Jump"); }, 180));
  float flight = pos().z - z0;
  // About a second in the air at run speed.
  EXPECT_GT(flight, 3.0f);
  EXPECT_LT(flight, 7.0f);
}

TEST_F(LocomotionTest, EachClimbHeightClimbsOntoTheTopAndTheBoundariesDoNot) {
  struct Case {
    float height;
    int climber;  // 0: neither climb nor jump
  };
  // The exact boundaries (1.0 and 1.6 choose nothing) are a matter of the
  // choice alone: a body resting on the ground measures them a hair off.
  const struct {
    float h;
    int climb;
  } choice[] = {{0.4f, 0}, {0.41f, 1}, {0.99f, 1}, {1.0f, 0}, {1.01f, 2},
                {1.6f, 0}, {1.61f, 3}, {2.1f, 3},  {2.11f, 0}};
  for (auto ch : choice) EXPECT_EQ(MoveBehaviour::ClimbForHeight(ch.h), ch.climb) << ch.h;
  const Case cases[] = {{0.7f, 1}, {1.3f, 2}, {1.9f, 3}, {0.3f, 0}, {2.15f, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.height);
    // A block 2 deep whose front face is 0.45 ahead of the player's centre.
    BuildYard([&](Scene& s) { Box(s, "Block", {0, 0, 1.45f}, {3, k.height, 2}); });
    EXPECT_EQ(MoveBehaviour::ClimbForHeight(k.height), k.climber);
    float y0 = pos().y;
    Tap(c::kJump);
    if (k.climber == 0) {
      Run(1);
      EXPECT_FALSE(rig.move->jumpRequested());
      EXPECT_FALSE(anim().GetBool("Jump"));
      EXPECT_NEAR(pos().y, y0, 0.05f);
      continue;
    }
    ASSERT_TRUE(StepUntil([&] { return rig.move->climbing(); }, 30));
    EXPECT_EQ(rig.manager->StateName(), "climb");
    EXPECT_FALSE(player().GetComponent<Collider>()->enabled());
    ASSERT_TRUE(StepUntil([&] { return !rig.move->climbing(); }, 200));
    Run(0.5f);
    EXPECT_NEAR(pos().y, k.height, 0.06f);
    EXPECT_GT(pos().z, 0.6f);  // on top, past the front face
    EXPECT_TRUE(player().GetComponent<Collider>()->enabled());
    EXPECT_TRUE(body().useGravity());
  }
}

TEST_F(LocomotionTest, ABlockedWayOrAHighFarFloorGiveAPlainJump) {
  struct Case {
    const char* what;
    bool beam;        // a beam over the wall blocks the way above it
    float farHeight;  // a platform behind the wall (0: none)
    bool sound;
  };
  const Case cases[] = {{"beam over a low wall", true, 0, true},
                        {"far floor 0.95 above the ledge", false, 1.65f, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    BuildYard([&](Scene& s) {
      Box(s, "Wall", {0, 0, 0.6f}, {3, 0.7f, 0.3f});
      if (k.beam) Box(s, "Beam", {0, 1.9f, 0.25f}, {3, 0.2f, 0.6f});
      if (k.farHeight > 0) Box(s, "Platform", {0, 0, 2.25f}, {3, k.farHeight, 3});
    });
    if (k.beam) rig.move->MinWindowHeight = 1.3f;  // the probe runs at 2.0, under the beam
    AudioSystem& audio = app->System<AudioSystem>();
    ASSERT_NE(audio.nullBackend(), nullptr);
    int before = audio.nullBackend()->PlayCount(rig.move->CantJump->name());
    Tap(c::kJump);
    EXPECT_TRUE(StepUntil([&] { return anim().GetBool("Jump"); }, 4));
    EXPECT_FALSE(rig.move->climbing());
    EXPECT_EQ(anim().GetInteger("climber"), 0);
    EXPECT_EQ(audio.nullBackend()->PlayCount(rig.move->CantJump->name()) - before, k.sound ? 1 : 0);
  }
}

TEST_F(LocomotionTest, CoverTogglesCrouchAndCrouchBlocksTheJump) {
  BuildYard();
  Tap(c::kCover);
  EXPECT_TRUE(anim().GetBool("Crouch"));
  Step(5);
  EXPECT_EQ(rig.manager->StateName(), "crouch");
  Tap(c::kJump);
  Step(3);
  EXPECT_FALSE(rig.move->jumpRequested());
  Tap(c::kCover);
  EXPECT_FALSE(anim().GetBool("Crouch"));
}

}  // namespace
