// Root motion: the base layer's locomotion turns "Speed", "H" and "V" into a
// ground velocity in the character's frame at the character's tuned speeds.
#include <gtest/gtest.h>

#include "AnimTestSupport.hpp"
#include "content/AnimGraphs.hpp"

namespace isl::test {
namespace {

// The character has no physics body, so its position shows the driver's root motion alone.
class RootMotionTest : public AppFixture {
 protected:
  Character c;
  void SetUp() override {
    LoadScene([&](Scene& s) {
      c = MakeCharacter(s, content::PlayerAnimGraph(), {}, true);
      c.driver->set_applyRootMotion(true);
    });
    Step(1);
  }
  /// Distance covered on the ground over `seconds` after a short settle.
  Vec3 Travel(float seconds) {
    // A tenth of a second for the gait to settle, so that the start-up is not part of the measured
    // distance.
    Step(6);
    Vec3 start = c.node->position();
    // Frames are counted at 60 per second, so 2 seconds are 120 steps; rounding guards against a
    // product just below a whole number.
    Step(static_cast<int>(std::lround(seconds * 60)));
    Vec3 d = c.node->position() - start;
    return d;
  }
};

struct SpeedCase {
  float speed;
  float expected;  // m/s, from the default tuning
};

class TunedSpeedTest : public RootMotionTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(TunedSpeedTest, MovesForwardAtTheTunedSpeed) {
  const SpeedCase& k = GetParam();
  c.driver->SetFloat("Speed", k.speed);
  Vec3 d = Travel(2);
  // Travel ran for two seconds, so half the distance is the mean speed.
  EXPECT_NEAR(d.z / 2, k.expected, 0.05f);
  EXPECT_NEAR(d.x, 0, 1e-3f);
  EXPECT_NEAR(d.y, 0, 1e-4f) << "vertical motion is left to physics";
  EXPECT_NEAR(c.driver->rootVelocity().z, k.expected, 1e-3f);
}

// Values between two gaits are blended linearly: 0.25 gives half of the walk's 1.9, and 1.5 gives
// (3.8 + 6.0) / 2 = 4.9.
INSTANTIATE_TEST_SUITE_P(Gaits, TunedSpeedTest,
                         ::testing::Values(SpeedCase{0.5f, 1.9f},    // walk
                                           SpeedCase{1.0f, 3.8f},    // run
                                           SpeedCase{2.0f, 6.0f},    // sprint
                                           SpeedCase{0.25f, 0.95f},  // slow walk
                                           SpeedCase{1.5f, 4.9f},    // between run and sprint
                                           SpeedCase{-1.0f, -3.8f},  // backing away
                                           SpeedCase{0.0f, 0.0f}));

TEST_F(RootMotionTest, TuningIsDataOfTheCharacter) {
  // Changed on this driver after the graph was built, and it takes effect without a rebuild.
  c.driver->tuning.runSpeed = 5;
  c.driver->SetFloat("Speed", 1);
  EXPECT_NEAR(Travel(1).z, 5, 0.05f);
}

TEST_F(RootMotionTest, MotionIsInTheCharactersOwnFrame) {
  // A yaw of 90 degrees turns the character's forward +z into world +x, so the whole distance must
  // appear in x.
  c.node->set_rotation(Quat::Euler(0, 90, 0));  // facing +x
  c.driver->SetFloat("Speed", 1);
  Vec3 d = Travel(1);
  EXPECT_NEAR(d.x, 3.8f, 0.05f);
  EXPECT_NEAR(d.z, 0, 0.01f);
}

TEST_F(RootMotionTest, AimingMovesByTheStickInAnyDirection) {
  c.driver->SetBool("Aim", true);
  c.driver->SetFloat("H", 1);
  c.driver->SetFloat("V", 0);
  Vec3 d = Travel(1);
  EXPECT_NEAR(d.x, 2.0f, 0.05f);
  EXPECT_NEAR(d.z, 0, 0.01f);
  // This stick position has length 1, so the aiming speed of 2.0 splits into -0.6 * 2 = -1.2 and
  // -0.8 * 2 = -1.6.
  c.driver->SetFloat("H", -0.6f);
  c.driver->SetFloat("V", -0.8f);
  d = Travel(1);
  EXPECT_NEAR(d.x, -1.2f, 0.05f);
  EXPECT_NEAR(d.z, -1.6f, 0.05f);
}

TEST_F(RootMotionTest, StrafingWithoutAimingMovesSideways) {
  c.driver->SetFloat("H", 1);
  c.driver->SetFloat("V", 0);
  // Sideways motion comes from H alone: even with Speed at zero the character moves at the full
  // 3.8, not at the slower aiming speed.
  c.driver->SetFloat("Speed", 0);
  Vec3 d = Travel(1);
  EXPECT_NEAR(d.x, 3.8f, 0.05f);
}

TEST_F(RootMotionTest, CrouchingMovesSlower) {
  c.driver->SetBool("Crouch", true);
  c.driver->SetFloat("Speed", 1);
  // Lets the transition finish, so that no standing speed is mixed into the measurement.
  Step(20);
  ASSERT_TRUE(c.driver->IsInState(0, "CrouchLoco"));
  EXPECT_NEAR(Travel(1).z, 1.5f, 0.05f);
}

TEST_F(RootMotionTest, NothingMovesWhileTheDriverIsDisabledOrRootMotionIsOff) {
  c.driver->SetFloat("Speed", 1);
  c.driver->set_enabled(false);
  EXPECT_NEAR(Travel(1).Length(), 0, 1e-6f);
  // Disabling also clears the reported velocity, unlike switching off root motion below.
  EXPECT_EQ(c.driver->rootVelocity(), Vec3{});
  c.driver->set_enabled(true);
  c.driver->set_applyRootMotion(false);
  EXPECT_NEAR(Travel(1).Length(), 0, 1e-6f);
  // The velocity is still reported (footsteps read it).
  EXPECT_NEAR(c.driver->rootVelocity().z, 3.8f, 1e-3f);
}

TEST_F(RootMotionTest, AirborneStatesLeaveTheGroundVelocityToPhysics) {
  c.driver->SetFloat("Speed", 1);
  // Cleared before Fall is played, because being grounded is what leads from there to the landing
  // state.
  c.driver->SetBool("Grounded", false);
  c.driver->Play("Fall", 0);
  EXPECT_NEAR(Travel(0.5f).Length(), 0, 1e-6f);
  EXPECT_TRUE(c.driver->IsInState(0, "Fall"));
  EXPECT_FALSE(c.driver->drivesGround());
  // Landing takes the ground again; the landing holds the character still.
  c.driver->SetBool("Grounded", true);
  // Long enough to enter the landing, short enough not to have left it again.
  Step(6);
  EXPECT_TRUE(c.driver->IsInState(0, "JumpLanding"));
  EXPECT_TRUE(c.driver->drivesGround());
}

TEST_F(RootMotionTest, TimeScaleZeroStopsRootMotion) {
  c.driver->SetFloat("Speed", 1);
  app->time().set_timeScale(0);
  // Travel counts frames, not scaled time, so the frames do run and still must not move the
  // character.
  EXPECT_NEAR(Travel(1).Length(), 0, 1e-6f);
}

}  // namespace
}  // namespace isl::test
