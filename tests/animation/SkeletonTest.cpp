// The humanoid skeleton and its procedural poses: bones by enum with human
// proportions, walk and run cycles that lift the feet in turn, and the poses
// of the other states.
#include <gtest/gtest.h>

#include "AnimTestSupport.hpp"
#include "content/AnimGraphs.hpp"

namespace isl::test {
namespace {

// SetUp builds the character inside the scene callback and then runs one frame, so a test body
// starts with a character that has already been through the loop once.
class SkeletonTest : public AppFixture {
 protected:
  Character c;
  void SetUp() override {
    LoadScene([&](Scene& s) { c = MakeCharacter(s, content::PlayerAnimGraph(), {}, true); });
    Step(1);
  }
  Skeleton& sk() { return *c.driver->skeleton(); }
  // World height in metres. FootHeight takes off the character's own y, so the same 0.08 m ankle
  // height can be expected at y = 0 and, in the last test, at y = 2.
  float Height(HumanBone b) { return c.driver->GetBoneTransform(b)->position().y; }
  float FootHeight(HumanBone foot) { return Height(foot) - c.node->position().y; }
};

TEST_F(SkeletonTest, BonesAreChildNodesFoundByTheHumanoidEnum) {
  // Walks the whole enum, so a bone added to it without a node in the skeleton fails here by name.
  for (int i = 0; i < kHumanBoneCount; ++i) {
    auto b = static_cast<HumanBone>(i);
    SceneNode* bone = c.driver->GetBoneTransform(b);
    ASSERT_NE(bone, nullptr) << HumanBoneName(b);
    EXPECT_EQ(bone->name(), HumanBoneName(b));
    EXPECT_TRUE(bone->IsChildOf(*c.node));
    HumanBone p = HumanBoneParent(b);
    // Count doubles as "no parent bone". The hips are such a bone, and their real parent is
    // checked after the loop.
    if (p != HumanBone::Count) {
      EXPECT_EQ(bone->parent(), c.driver->GetBoneTransform(p));
    }
  }
  // The hips hang from the skeleton root, which turns with the character.
  EXPECT_EQ(c.driver->GetBoneTransform(HumanBone::Hips)->parent(), sk().root());
  EXPECT_EQ(sk().root()->parent(), c.node);
  // The path starts at the skeleton root, which is therefore the child named Model. Renaming a
  // node or putting one in between breaks lookups of this kind.
  EXPECT_EQ(c.node->Find("Model/Hips/Spine/Chest/Neck/Head"),
            c.driver->GetBoneTransform(HumanBone::Head));
}

TEST_F(SkeletonTest, RestProportionsAreThoseOfAStandingAdult) {
  // The frame in SetUp may already have posed the bones, so the rest pose is put back before
  // anything is measured.
  sk().ResetPose();
  Vec3 head = c.driver->GetBoneTransform(HumanBone::Head)->position();
  // The head bone sits at the base of the head. Adding its length gives the top of the body, 1.8
  // m.
  EXPECT_NEAR(head.y + sk().BoneLength(HumanBone::Head), 1.8f, 0.01f);
  EXPECT_NEAR(Height(HumanBone::Hips), 0.95f, 0.01f);
  EXPECT_NEAR(Height(HumanBone::LeftFoot), 0.08f, 0.01f);
  // Limb lengths are the sum of two bones, without the hand or foot, and so do not depend on how
  // the joints are bent.
  float arm = sk().BoneLength(HumanBone::RightUpperArm) + sk().BoneLength(HumanBone::RightLowerArm);
  float leg = sk().BoneLength(HumanBone::RightUpperLeg) + sk().BoneLength(HumanBone::RightLowerLeg);
  EXPECT_NEAR(arm, 0.53f, 0.01f);
  EXPECT_NEAR(leg, 0.82f, 0.01f);
  float shoulders = Distance(c.driver->GetBoneTransform(HumanBone::LeftUpperArm)->position(),
                             c.driver->GetBoneTransform(HumanBone::RightUpperArm)->position());
  EXPECT_NEAR(shoulders, 0.38f, 0.01f);
}

TEST_F(SkeletonTest, ABuiltSkeletonScalesWithHeight) {
  SceneNode* child = nullptr;
  Skeleton* small = nullptr;
  app->activeScene();
  child = &app->activeScene().CreateNode("Child");
  SkeletonShape shape;
  // Hip height has to shrink in proportion: 0.95 * 1.2 / 1.8 = 0.633 m, against 0.95 m for the 1.8
  // m adult measured above.
  shape.height = 1.2f;
  small = &Skeleton::Build(*child, shape);
  EXPECT_NEAR(small->GetBone(HumanBone::Hips)->position().y, 0.95f * 1.2f / 1.8f, 1e-4f);
}

// One row per gait, used by both gait tests. The stream operator makes a failing run print the
// gait's name.
struct GaitCase {
  const char* name;
  // Value of the "Speed" parameter, not metres per second: a value of 1 is reported as 3.8 m/s by
  // rootVelocity further down.
  float speed;
  float minLift;  // metres the lifted foot clears above its planted height
  bool flight;    // a run has moments with both feet in the air
  friend std::ostream& operator<<(std::ostream& os, const GaitCase& k) { return os << k.name; }
};

class WalkCycleTest : public SkeletonTest, public ::testing::WithParamInterface<GaitCase> {};

TEST_P(WalkCycleTest, FeetRiseAndFallInTurn) {
  const GaitCase& k = GetParam();
  // With root motion on, the driver moves the character itself. With it off, the legs follow the
  // real movement, and a character that nobody moves would keep its feet down whatever "Speed"
  // says.
  c.driver->set_applyRootMotion(true);
  c.driver->SetFloat("Speed", k.speed);
  // Half a second to get into the gait before anything is recorded.
  Step(30);
  // Count where each foot comes down (drops to the planted height after being
  // lifted) over three seconds, as footsteps do.
  const float planted = 0.15f;
  std::vector<char> order;
  bool up[2] = {false, false};
  // The starting values lie outside the heights expected of a foot, so the first frame replaces
  // both.
  float lowest[2] = {1, 1}, highest[2] = {0, 0};
  for (int i = 0; i < 180; ++i) {
    Step(1);
    float h[2] = {FootHeight(HumanBone::LeftFoot), FootHeight(HumanBone::RightFoot)};
    for (int f = 0; f < 2; ++f) {
      lowest[f] = std::min(lowest[f], h[f]);
      highest[f] = std::max(highest[f], h[f]);
      // Two thresholds keep small wobbles from counting as steps. A foot must pass 0.17 m to count
      // as lifted and then come down to 0.15 m to count as landed: 0.16 followed by 0.15 adds
      // nothing, 0.18 followed by 0.15 adds one step.
      if (h[f] > planted + 0.02f) up[f] = true;
      if (up[f] && h[f] <= planted) {
        up[f] = false;
        order.push_back(f == 0 ? 'L' : 'R');
      }
    }
    // Walking, one foot is always on the ground.
    if (!k.flight) {
      // The lower foot may be at most 2 mm above the 0.08 m ankle height. Gaits with a flight
      // phase skip this check, as both feet leave the ground at once.
      ASSERT_LE(std::min(h[0], h[1]), 0.082f) << "frame " << i;
    }
    // This bound holds for every gait: the ankle may dip 1 mm below its resting height and no
    // more.
    ASSERT_GE(std::min(h[0], h[1]), 0.079f) << "no foot sinks into the ground";
  }
  for (int f = 0; f < 2; ++f) {
    EXPECT_NEAR(lowest[f], 0.08f, 0.01f) << "a planted foot rests at ankle height";
    EXPECT_GT(highest[f] - lowest[f], k.minLift);
  }
  // Steps alternate, at a cadence that fits the gait.
  ASSERT_GE(order.size(), 4u);
  // Two equal neighbours would mean that one foot landed twice with no landing of the other in
  // between.
  for (size_t i = 1; i < order.size(); ++i) EXPECT_NE(order[i], order[i - 1]) << i;
  // 180 frames are three seconds, so the two limits below allow 5 to 17 landings in the recording.
  float stepsPerSecond = order.size() / 3.0f;
  EXPECT_GT(stepsPerSecond, 1.5f);
  EXPECT_LT(stepsPerSecond, 6.0f);
}

INSTANTIATE_TEST_SUITE_P(Gaits, WalkCycleTest,
                         ::testing::Values(GaitCase{"walk", 0.5f, 0.09f, false},
                                           GaitCase{"run", 1.0f, 0.15f, true},
                                           GaitCase{"sprint", 2.0f, 0.2f, true}));

TEST_P(WalkCycleTest, PlantedFeetHardlySlideWhileRootMotionMovesTheBody) {
  const GaitCase& k = GetParam();
  c.driver->set_applyRootMotion(true);
  c.driver->SetFloat("Speed", k.speed);
  Step(30);
  // A foot is planted while it is the lower one and near ankle height.
  float slid = 0, planted = 0;
  // Read only once the matching flag in was is set, which happens together with the first write,
  // so the starting value does not matter.
  Vec3 last[2];
  bool was[2] = {false, false};
  for (int i = 0; i < 180; ++i) {
    Step(1);
    HumanBone feet[2] = {HumanBone::LeftFoot, HumanBone::RightFoot};
    for (int f = 0; f < 2; ++f) {
      Vec3 p = c.driver->GetBoneTransform(feet[f])->position();
      bool down = FootHeight(feet[f]) < 0.085f;
      // Two planted frames in a row are needed, so the last stretch of the swing before touchdown
      // is not taken for sliding.
      if (down && was[f]) {
        // Height is dropped, so only movement along the ground counts as slip.
        slid += Distance(Vec3{p.x, 0, p.z}, Vec3{last[f].x, 0, last[f].z});
        // Each counted pair of frames adds one frame of time, which makes slid / planted a speed
        // in metres per second.
        planted += 1.0f / 60;
      }
      was[f] = down;
      last[f] = p;
    }
  }
  // Half a second of contact, about 30 frame pairs, makes the average meaningful and keeps the
  // division below away from zero.
  ASSERT_GT(planted, 0.5f);
  float ground = c.driver->rootVelocity().Length();
  // The limit grows with the gait. At 3.8 m/s of body speed, planted feet may slip by less than
  // 0.95 m/s.
  EXPECT_LT(slid / planted, 0.25f * ground) << "slip speed of planted feet, m/s";
}

TEST_F(SkeletonTest, WithoutRootMotionTheLegsFollowHowTheCharacterReallyMoves) {
  // Something else moves it (a navigation agent) at a run.
  auto highestFoot = [&] {
    return std::max(FootHeight(HumanBone::LeftFoot), FootHeight(HumanBone::RightFoot));
  };
  float highest = 0;
  for (int i = 0; i < 120; ++i) {
    // 3.8 / 60 = 0.063 m per frame is 3.8 m/s, the same speed that "Speed" 1 asks for at the end
    // of this test.
    c.node->set_position(c.node->position() + Vec3{0, 0, 3.8f / 60});
    Step(1);
    // The first 31 frames are left out, so that the legs have time to reach the run.
    if (i > 30) highest = std::max(highest, highestFoot());
  }
  EXPECT_GT(highest, 0.25f) << "running legs";
  // "Speed" asks for a run, but the character stands: the feet stay down.
  c.driver->SetFloat("Speed", 1);
  // One second for the run to die down. The maximum is then started afresh, or the strides from
  // above would still be in it.
  Step(60);
  highest = 0;
  for (int i = 0; i < 60; ++i) {
    Step(1);
    highest = std::max(highest, highestFoot());
  }
  EXPECT_LT(highest, 0.1f);
  EXPECT_NEAR(c.driver->rootVelocity().z, 3.8f, 1e-3f)
      << "the asked-for velocity is still reported";
}

TEST_F(SkeletonTest, StandingStillKeepsBothFeetDown) {
  Step(120);
  EXPECT_NEAR(FootHeight(HumanBone::LeftFoot), 0.08f, 0.005f);
  EXPECT_NEAR(FootHeight(HumanBone::RightFoot), 0.08f, 0.005f);
}

struct PoseCase {
  const char* state;
  // How long the state plays before it is measured. JumpLanding gets 0.05 s, three frames, while
  // Death gets two seconds.
  float seconds;
  float minHips, maxHips;  // hips height range
  float minHead, maxHead;  // head height range
  friend std::ostream& operator<<(std::ostream& os, const PoseCase& k) { return os << k.state; }
};

class StatePoseTest : public SkeletonTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(StatePoseTest, EachStateHasItsOwnBodyShape) {
  const PoseCase& k = GetParam();
  c.driver->SetBool("Grounded", false);
  c.driver->SetBool("Crouch", std::string(k.state) == "CrouchLoco");
  // rfind with position 0 can match only at the start, so this is a "begins with A" test. It is
  // true for both air states and false for the other rows.
  c.driver->SetBool("IsPlaneJump", std::string(k.state).rfind("A", 0) == 0);
  // Layer -1 names no particular layer, so the check below accepts the state on layer 0, 1 or 4.
  c.driver->Play(k.state, -1);
  Step(static_cast<int>(k.seconds * 60));
  ASSERT_TRUE(c.driver->IsInState(0, k.state) || c.driver->IsInState(1, k.state) ||
              c.driver->IsInState(4, k.state));
  float hips = Height(HumanBone::Hips), head = Height(HumanBone::Head);
  EXPECT_GE(hips, k.minHips);
  EXPECT_LE(hips, k.maxHips);
  EXPECT_GE(head, k.minHead);
  EXPECT_LE(head, k.maxHead);
}

// Free fall is told apart by the head: the hips stay near standing height, but the head drops to
// 0.9 to 1.3 m from the upright 1.5 to 1.6 m.
INSTANTIATE_TEST_SUITE_P(
    States, StatePoseTest,
    ::testing::Values(PoseCase{"Locomotion", 0.5f, 0.93f, 0.96f, 1.5f, 1.6f},
                      PoseCase{"CrouchLoco", 0.5f, 0.45f, 0.7f, 1.0f, 1.3f},
                      PoseCase{"JumpLanding", 0.05f, 0.5f, 0.8f, 1.0f, 1.4f},
                      // Face down: the head is as low as the hips.
                      PoseCase{"Air_FreeFalling", 0.5f, 0.9f, 1.0f, 0.9f, 1.3f},
                      PoseCase{"AS_Air_OpenParachute", 0.5f, 0.9f, 1.0f, 1.5f, 1.6f},
                      // Lying on the ground.
                      PoseCase{"Death", 2.0f, 0.05f, 0.3f, -0.05f, 0.35f}));

TEST_F(SkeletonTest, TheParachutePoseRaisesTheHandsAboveTheHead) {
  c.driver->SetBool("IsPlaneJump", true);
  c.driver->Play("AS_Air_OpenParachute", 0);
  Step(10);
  EXPECT_GT(Height(HumanBone::LeftHand), Height(HumanBone::Head));
  EXPECT_GT(Height(HumanBone::RightHand), Height(HumanBone::Head));
}

TEST_F(SkeletonTest, AimingARifleBringsTheRightHandUpInFront) {
  c.driver->SetInteger("Weapon", 2);
  c.driver->SetBool("Aim", true);
  c.driver->SetLayerWeight(2, 1);
  Step(30);
  ASSERT_TRUE(c.driver->IsInState(2, "Rifle Aim"));
  // In the character's own space y is height above its origin and z points forward, so the limits
  // hold wherever it stands.
  Vec3 hand =
      c.node->InverseTransformPoint(c.driver->GetBoneTransform(HumanBone::RightHand)->position());
  Vec3 left =
      c.node->InverseTransformPoint(c.driver->GetBoneTransform(HumanBone::LeftHand)->position());
  EXPECT_GT(hand.y, 1.2f);
  EXPECT_GT(left.z, 0.35f) << "the support hand reaches forward";
  // Without the weapon layer's weight, layer 4 holds the same aim (hip fire).
  c.driver->SetLayerWeight(2, 0);
  Step(10);
  // "Rifle Aim" on layer 2 and "rifle_aim" on layer 4 are two different states, and both have to
  // hold the hand up.
  ASSERT_TRUE(c.driver->IsInState(4, "rifle_aim"));
  hand =
      c.node->InverseTransformPoint(c.driver->GetBoneTransform(HumanBone::RightHand)->position());
  EXPECT_GT(hand.y, 1.2f);
  // Climbs set the upper layers' weights to 0: the arms follow the base layer again.
  for (int l = 1; l <= 5; ++l) c.driver->SetLayerWeight(l, 0);
  Step(2);
  hand =
      c.node->InverseTransformPoint(c.driver->GetBoneTransform(HumanBone::RightHand)->position());
  // The hand was above 1.2 m in both aims. Below 1.0 m it can no longer be held by an aiming
  // layer.
  EXPECT_LT(hand.y, 1.0f);
}

TEST_F(SkeletonTest, AnInstantiatedCharacterAnimatesItsOwnBones) {
  SceneNode& copy = app->Instantiate(*c.node);
  copy.set_position({5, 0, 0});
  auto* d2 = copy.GetComponent<AnimationDriver>();
  ASSERT_NE(d2, nullptr);
  SceneNode* head = d2->GetBoneTransform(HumanBone::Head);
  ASSERT_NE(head, nullptr);
  EXPECT_TRUE(head->IsChildOf(copy));
  EXPECT_NE(head, c.driver->GetBoneTransform(HumanBone::Head));
  // Root motion and speed are set on the copy's driver alone, so any movement in the original's
  // feet would mean that the two share bones or parameters.
  d2->set_applyRootMotion(true);
  d2->SetFloat("Speed", 1);
  Step(20);
  // The copy runs while the original stands.
  EXPECT_GT(std::max(d2->GetBoneTransform(HumanBone::LeftFoot)->position().y,
                     d2->GetBoneTransform(HumanBone::RightFoot)->position().y),
            0.12f);
  // FootHeight reads through c, so these two lines look at the original.
  EXPECT_NEAR(FootHeight(HumanBone::LeftFoot), 0.08f, 0.005f);
  EXPECT_NEAR(FootHeight(HumanBone::RightFoot), 0.08f, 0.005f);
}

TEST_F(SkeletonTest, PosesFollowTheCharacterWhereverItStands) {
  c.node->set_position({10, 2, -5});
  // The half turn and the offset would show a pose written in world space instead of relative to
  // the character: the head has to stay within 0.1 m of the node in x and z.
  c.node->set_rotation(Quat::Euler(0, 180, 0));
  Step(2);
  EXPECT_NEAR(FootHeight(HumanBone::LeftFoot), 0.08f, 0.01f);
  Vec3 head = c.driver->GetBoneTransform(HumanBone::Head)->position();
  EXPECT_NEAR(head.x, 10, 0.1f);
  EXPECT_NEAR(head.z, -5, 0.1f);
}

}  // namespace
}  // namespace isl::test
