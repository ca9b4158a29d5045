// The IK pass and its solvers: OnAnimatorIK per IK layer, hand and foot goals
// solved with two-bone IK, hints, and the aim and look-at solvers.
#include <gtest/gtest.h>

#include "AnimTestSupport.hpp"
#include "content/AnimGraphs.hpp"
#include "platform/animation/AimSolver.hpp"
#include "platform/animation/LookAtSolver.hpp"
#include "platform/animation/TwoBoneIK.hpp"

namespace isl::test {
namespace {

// A humanoid character placed away from the origin and turned 30 degrees, so that a mix-up of
// world and character coordinates shows up as a wrong position or angle.
class IKTest : public AppFixture {
 protected:
  Character c;
  void SetUp() override {
    LoadScene([&](Scene& s) {
      c = MakeCharacter(s, content::PlayerAnimGraph(), {}, true);
      c.node->set_position({2, 0, 3});
      c.node->set_rotation(Quat::Euler(0, 30, 0));
    });
    // One frame poses the bones, so a test can read them straight away.
    Step(1);
  }
  SceneNode& Bone(HumanBone b) { return *c.driver->GetBoneTransform(b); }
  // Targets are written in the character's frame, but the goals and bone positions compared with
  // them are in world space.
  Vec3 World(Vec3 local) { return c.node->TransformPoint(local); }
};

TEST_F(IKTest, TheIKPassCallsOnAnimatorIKForEachLayerThatAsksForIt) {
  // The frame run in SetUp has already recorded a pass; clearing leaves exactly one frame to
  // compare.
  c.recorder->ikLayers.clear();
  Step(1);
  // The player's aim layer (2) and weapon layer (4) run an IK pass.
  EXPECT_EQ(c.recorder->ikLayers, (std::vector<int>{2, 4}));
  c.driver->set_enabled(false);
  Step(1);
  // Still the two entries of the frame before: a disabled driver adds none.
  EXPECT_EQ(c.recorder->ikLayers.size(), 2u);
}

// Bone corrections made after all updates (LateUpdate) hold until the next pose.
class ArmLifter final : public Behaviour {
 public:
  AnimationDriver* driver = nullptr;
  Quat seen;
  void LateUpdate() override {
    SceneNode* arm = driver->GetBoneTransform(HumanBone::LeftUpperArm);
    // Keeps the untouched pose before the correction is put on top, so the test can compare both.
    seen = arm->localRotation();
    arm->set_localRotation(Quat::Euler(0, 0, -80) * seen);
  }
};

TEST_F(IKTest, LateUpdateSeesThePoseAndItsChangesLastTheFrame) {
  auto& lifter = c.node->AddComponent<ArmLifter>();
  lifter.driver = c.driver;
  // With two frames behind it, a correction that piled up would already stand at 160 degrees
  // instead of 80.
  Step(2);
  SceneNode* arm = c.driver->GetBoneTransform(HumanBone::LeftUpperArm);
  Quat afterFrame = arm->localRotation();
  Step(1);
  // Each frame starts again from the pose, so the correction does not pile up.
  EXPECT_LT(Angle(Quat::Euler(0, 0, -80) * lifter.seen, arm->localRotation()), 0.5f);
  // The animation itself may move the arm slightly between frames, hence the looser limit here
  // than for the exact product above.
  EXPECT_LT(Angle(afterFrame, arm->localRotation()), 2.0f);
  EXPECT_GT(Angle(lifter.seen, arm->localRotation()), 75.0f);
}

struct ReachCase {
  const char* name;
  IKGoal goal;
  Vec3 target;  // in the character's frame
  // Lets a failing case print its name instead of raw bytes.
  friend std::ostream& operator<<(std::ostream& os, const ReachCase& k) { return os << k.name; }
};

class TwoBoneReachTest : public IKTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(TwoBoneReachTest, TheEndBoneReachesAReachableGoalWithinACentimetre) {
  const ReachCase& k = GetParam();
  Vec3 goal = World(k.target);
  // The callback holds references to locals of this body, so it must not run after the body has
  // returned.
  c.recorder->onIK = [&](int layer) {
    // The recorder is called for layers 2 and 4; the goal is set in one of them only.
    if (layer != 2) return;
    c.driver->SetIKPosition(k.goal, goal);
    c.driver->SetIKPositionWeight(k.goal, 1);
  };
  c.driver->SetFloat("Speed", 0.5f);  // a moving pose, so the chain starts bent
  // The moving pose changes from frame to frame, so the end bone has to be brought back to the
  // same world point each time, not just once.
  for (int i = 0; i < 20; ++i) {
    Step(1);
    HumanBone end = k.goal == IKGoal::LeftHand    ? HumanBone::LeftHand
                    : k.goal == IKGoal::RightHand ? HumanBone::RightHand
                    : k.goal == IKGoal::LeftFoot  ? HumanBone::LeftFoot
                                                  : HumanBone::RightFoot;
    ASSERT_LT(Distance(Bone(end).position(), goal), 0.01f) << "frame " << i;
  }
}

// Negative x is the character's left. The cases cover a strongly folded arm, a nearly straight
// one, a reach across the body and both feet.
INSTANTIATE_TEST_SUITE_P(
    Goals, TwoBoneReachTest,
    ::testing::Values(ReachCase{"RightHandForward", IKGoal::RightHand, {0.25f, 1.3f, 0.35f}},
                      ReachCase{"RightHandHigh", IKGoal::RightHand, {0.3f, 1.75f, 0.1f}},
                      ReachCase{"LeftHandAcross", IKGoal::LeftHand, {0.1f, 1.2f, 0.3f}},
                      ReachCase{"LeftHandNearShoulder", IKGoal::LeftHand, {-0.25f, 1.3f, 0.1f}},
                      ReachCase{"LeftHandAlmostStraight", IKGoal::LeftHand, {-0.7f, 1.4f, 0.0f}},
                      ReachCase{"RightFootOnAStep", IKGoal::RightFoot, {0.12f, 0.35f, 0.25f}},
                      ReachCase{"LeftFootBehind", IKGoal::LeftFoot, {-0.1f, 0.15f, -0.3f}}));

TEST_F(IKTest, WithoutGoalsThisFrameThePoseIsLeftAlone) {
  Step(2);
  Vec3 before = Bone(HumanBone::RightHand).position();
  bool set = true;
  c.recorder->onIK = [&](int layer) {
    // This goal goes through layer 4 where the other tests use layer 2, so both IK layers are
    // exercised.
    if (!set || layer != 4) return;
    c.driver->SetIKPosition(IKGoal::RightHand, World({0.2f, 1.4f, 0.4f}));
    c.driver->SetIKPositionWeight(IKGoal::RightHand, 1);
  };
  Step(1);
  // Proves that the goal really moved the hand; otherwise the return to the old position below
  // would pass without any IK at all.
  EXPECT_GT(Distance(Bone(HumanBone::RightHand).position(), before), 0.2f);
  set = false;  // the next pass sets nothing: goals do not carry over
  Step(1);
  EXPECT_LT(Distance(Bone(HumanBone::RightHand).position(), before), 0.01f);
}

TEST_F(IKTest, HalfWeightGoesHalfWay) {
  Step(2);
  Vec3 start = Bone(HumanBone::RightHand).position();
  Vec3 goal = World({0.25f, 1.3f, 0.35f});
  c.recorder->onIK = [&](int layer) {
    if (layer != 2) return;
    c.driver->SetIKPosition(IKGoal::RightHand, goal);
    c.driver->SetIKPositionWeight(IKGoal::RightHand, 0.5f);
  };
  Step(1);
  // With weight 0.5 the hand goes to start + 0.5 * (goal - start), which is the midpoint (start +
  // goal) * 0.5.
  EXPECT_LT(Distance(Bone(HumanBone::RightHand).position(), (start + goal) * 0.5f), 0.01f);
}

TEST_F(IKTest, TheHintDecidesWhereTheElbowPoints) {
  Vec3 goal = World({0.3f, 1.25f, 0.3f});
  for (float side : {-1.0f, 1.0f}) {
    // Side -1 puts the hint at x = -0.6 and side 1 at x = 1.0, to either side of the arm.
    Vec3 hint = World({0.2f + 0.8f * side, 1.2f, 0.0f});
    c.recorder->onIK = [&](int layer) {
      if (layer != 2) return;
      c.driver->SetIKPosition(IKGoal::RightHand, goal);
      c.driver->SetIKPositionWeight(IKGoal::RightHand, 1);
      c.driver->SetIKHintPosition(IKHint::RightElbow, hint);
      c.driver->SetIKHintPositionWeight(IKHint::RightElbow, 1);
    };
    Step(1);
    // The hint may only swing the elbow; the hand must stay on the goal for both sides.
    EXPECT_LT(Distance(Bone(HumanBone::RightHand).position(), goal), 0.01f);
    // Back in the character's frame, x means left or right whatever way the character faces; world
    // x would not, because of the 30 degree turn.
    Vec3 elbow = c.node->InverseTransformPoint(Bone(HumanBone::RightLowerArm).position());
    Vec3 shoulder = c.node->InverseTransformPoint(Bone(HumanBone::RightUpperArm).position());
    // The elbow sits on the hint's side of the shoulder-hand line.
    EXPECT_GT((elbow.x - shoulder.x) * side, 0.05f) << "side " << side;
  }
}

TEST_F(IKTest, AGoalRotationTurnsTheHand) {
  // The goal rotation is in world space, so the character's own rotation goes in front of the
  // local one.
  Quat want = c.node->rotation() * Quat::Euler(-80, 0, 90);
  c.recorder->onIK = [&](int layer) {
    if (layer != 2) return;
    c.driver->SetIKPosition(IKGoal::LeftHand, World({-0.1f, 1.25f, 0.35f}));
    c.driver->SetIKPositionWeight(IKGoal::LeftHand, 1);
    c.driver->SetIKRotation(IKGoal::LeftHand, want);
    c.driver->SetIKRotationWeight(IKGoal::LeftHand, 1);
  };
  Step(1);
  EXPECT_LT(Angle(Bone(HumanBone::LeftHand).rotation(), want), 0.5f);
}

TEST_F(IKTest, AnUnreachableGoalStretchesTheLimbTowardsIt) {
  Vec3 shoulder = Bone(HumanBone::RightUpperArm).position();
  // More than two metres to the side and front, far beyond the length of the arm.
  Vec3 goal = World({2.0f, 1.4f, 1.0f});
  c.recorder->onIK = [&](int layer) {
    if (layer != 2) return;
    c.driver->SetIKPosition(IKGoal::RightHand, goal);
    c.driver->SetIKPositionWeight(IKGoal::RightHand, 1);
  };
  Step(1);
  // Shoulder and hand must come from the same frame, since the pose can move the shoulder during
  // the step.
  shoulder = Bone(HumanBone::RightUpperArm).position();
  Vec3 hand = Bone(HumanBone::RightHand).position();
  EXPECT_LT(Angle(hand - shoulder, goal - shoulder), 1.0f);
  // A fully stretched arm spans the sum of its two bones, so a larger distance would mean that a
  // bone had been lengthened.
  EXPECT_NEAR(Distance(hand, shoulder), 0.53f, 0.01f) << "bones keep their length";
}

struct AimCase {
  const char* name;
  Vec3 target;  // in the character's frame
  friend std::ostream& operator<<(std::ostream& os, const AimCase& k) { return os << k.name; }
};

class AimSolverTest : public IKTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(AimSolverTest, PointsTheAimNodeAtTheTargetWithWeightOne) {
  AimSolver& aim = c.driver->skeleton()->root()->AddComponent<AimSolver>();
  // Disabled, the solver does not run during the step, so the error of the bare pose can be
  // measured before Solve is called by hand.
  aim.set_enabled(false);
  aim.SetTarget(World(GetParam().target));
  aim.SetWeight(1);
  Step(1);
  EXPECT_GT(aim.AimError(), 2.0f) << "the animated pose does not aim by itself";
  aim.Solve();
  EXPECT_LT(aim.AimError(), 2.0f);
  // Only the spine chain turned: the hips stay where the pose put them.
  EXPECT_EQ(aim.bones.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Targets, AimSolverTest,
                         ::testing::Values(AimCase{"RightAndUp", {4, 3, 6}},
                                           AimCase{"LeftAndDown", {-5, 0.2f, 5}},
                                           AimCase{"Close", {0.5f, 1.6f, 1.5f}},
                                           AimCase{"FarAndHigh", {10, 12, 40}},
                                           AimCase{"Sideways", {8, 1.3f, 0.5f}}));

TEST_F(IKTest, AimWeightBlendsAndAnEnabledSolverRunsEveryFrame) {
  AimSolver& aim = c.driver->skeleton()->root()->AddComponent<AimSolver>();
  aim.SetTarget(World({6, 1.3f, 4}));
  // Weight zero leaves the pose as it is, which gives the error that the later readings are
  // compared with.
  aim.SetWeight(0);
  Step(1);
  float unaimed = aim.AimError();
  aim.SetWeight(0.5f);
  Step(1);
  float half = aim.AimError();
  // Half weight has to land clearly between the two ends, with at least 5 degrees to spare on
  // either side.
  EXPECT_GT(half, 5.0f);
  EXPECT_LT(half, unaimed - 5.0f);
  aim.SetWeight(1);
  Step(1);
  EXPECT_LT(aim.AimError(), 2.0f) << "solved by the system after the IK pass";
  aim.set_enabled(false);
  Step(1);
  // The next pose overwrites the solved bones, so the error returns to its unaimed value, give or
  // take the animation's own movement.
  EXPECT_NEAR(aim.AimError(), unaimed, 1.0f) << "a disabled solver is left to explicit calls";
}

TEST_F(IKTest, TheAimNodeCanBeAWeaponMuzzle) {
  AimSolver& aim = c.driver->skeleton()->root()->AddComponent<AimSolver>();
  // As a child of the hand, the muzzle follows each turn of the spine, and the solver has to aim a
  // node outside the chain it rotates.
  SceneNode& muzzle = app->activeScene().CreateNode("muzzle", &Bone(HumanBone::RightHand));
  muzzle.set_localPosition({0, -0.1f, 0.5f});
  aim.aimNode = &muzzle;
  aim.set_enabled(false);
  c.driver->SetInteger("Weapon", 2);
  c.driver->SetBool("Aim", true);
  // Gives the layers time to blend into the weapon's aiming pose before the single solve.
  Step(20);
  aim.SetTarget(World({-3, 2, 8}));
  aim.Solve();
  EXPECT_LT(aim.AimError(), 2.0f);
}

TEST_F(IKTest, TheLookAtSolverTurnsTheHeadWithinANecksReach) {
  // Added to the character's own node, it finds the head through the skeleton.
  LookAtSolver& look = c.node->AddComponent<LookAtSolver>();
  // As with the aim solver, this keeps the step from turning the head before the explicit call.
  look.set_enabled(false);
  look.SetWeight(1);
  look.SetTarget(World({1.5f, 2.5f, 4}));
  Step(1);
  look.Solve();
  ASSERT_NE(look.head(), nullptr);
  EXPECT_EQ(look.head(), &Bone(HumanBone::Head));
  Vec3 to = look.targetPosition - look.head()->position();
  EXPECT_LT(Angle(look.head()->forward(), to), 2.0f);
  // Straight behind is beyond the limit: the head turns only so far.
  look.SetTarget(World({0, 1.6f, -5}));
  // Poses the head afresh; without this, the turn towards the first target would still be in the
  // reading below.
  Step(1);
  Vec3 before = look.head()->forward();
  look.Solve();
  float turned = Angle(before, look.head()->forward());
  // The lower bound shows that the solver turns as far as it may instead of giving up on a target
  // out of range.
  EXPECT_GT(turned, 30.0f);
  EXPECT_LE(turned, look.maxAngle + 1.0f);
}

TEST(TwoBoneIKMath, AStraightChainBendsTowardsItsDefaultDirection) {
  // A bare three-node chain outside any character.
  Application app;
  Scene scene(app, "t", 0);
  SceneNode& a = scene.CreateNode("a");
  SceneNode& b = scene.CreateNode("b", &a);
  SceneNode& e = scene.CreateNode("e", &b);
  // Two bones of 0.4 hang straight down, so the chain itself offers no plane to bend in and
  // defaultBend has to supply one.
  b.set_localPosition({0, -0.4f, 0});
  e.set_localPosition({0, -0.4f, 0});
  TwoBoneIKGoal g;
  g.position = {0, -0.5f, 0};
  g.defaultBend = {0, 0, 1};
  SolveTwoBoneIK(a, b, e, g);
  EXPECT_LT(Distance(e.position(), g.position), 0.01f);
  // The goal is 0.5 away, so the middle joint sits 0.25 along the line and sqrt(0.4 * 0.4 - 0.25 *
  // 0.25), about 0.31, in front of it.
  EXPECT_GT(b.position().z, 0.1f) << "the knee goes forward";
  EXPECT_NEAR(Distance(a.position(), b.position()), 0.4f, 1e-4f);
  EXPECT_NEAR(Distance(b.position(), e.position()), 0.4f, 1e-4f);
}

}  // namespace
}  // namespace isl::test
