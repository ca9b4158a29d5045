#include <gtest/gtest.h>

#include "platform/physics/RigidBody.hpp"
#include "platform/scene/Scene.hpp"
#include "player/BasicBehaviour.hpp"
#include "player/GenericBehaviour.hpp"
#include "support/TestApp.hpp"

using namespace isl;

namespace {

// Two behaviour classes that count what the manager gives them.
template <int N>
struct Probe : GenericBehaviour {
  Probe() : GenericBehaviour(CodeOf<Probe<N>>()) {}
  int fixed = 0, late = 0, overridden = 0;
  void LocalFixedUpdate() override { ++fixed; }
  void LocalLateUpdate() override { ++late; }
  void OnOverride() override { ++overridden; }
  void ForbidSprint() { canSprint = false; }
};
using A = Probe<1>;
using B = Probe<2>;
using C = Probe<3>;

class BehaviourManagerTest : public test::AppFixture {
 protected:
  void Build() {
    LoadScene([&](Scene& s) {
      SceneNode& n = s.CreateNode("Player");
      body = &n.AddComponent<RigidBody>();
      body->set_useGravity(false);
      body->set_isKinematic(true);
      bm = &n.AddComponent<BasicBehaviour>();
      a = &n.AddComponent<A>();
      b = &n.AddComponent<B>();
      c = &n.AddComponent<C>();
    });
    Step();
  }
  RigidBody* body = nullptr;
  BasicBehaviour* bm = nullptr;
  A* a = nullptr;
  B* b = nullptr;
  C* c = nullptr;
};

TEST_F(BehaviourManagerTest, CodesArePositiveAndPerClass) {
  Build();
  EXPECT_GT(a->GetBehaviourCode(), 0);
  EXPECT_NE(a->GetBehaviourCode(), b->GetBehaviourCode());
  EXPECT_EQ(GenericBehaviour::CodeOf<A>(), a->GetBehaviourCode());
}

TEST_F(BehaviourManagerTest, OverridesTellTheCurrentOnceAndAllOverridersRun) {
  Build();
  bm->SubscribeBehaviour(*a);
  bm->RegisterDefaultBehaviour(a->GetBehaviourCode());
  Step(3);
  EXPECT_GT(a->fixed, 0);
  EXPECT_GT(a->late, 0);
  int aFixed = a->fixed;

  EXPECT_TRUE(bm->OverrideWithBehaviour(*b));
  EXPECT_FALSE(bm->OverrideWithBehaviour(*b));  // already overriding
  EXPECT_TRUE(bm->OverrideWithBehaviour(*c));
  EXPECT_EQ(a->overridden, 1);  // only the first override tells the current one
  EXPECT_TRUE(bm->IsOverriding());
  EXPECT_TRUE(bm->IsOverriding(b));
  EXPECT_FALSE(bm->IsOverriding(a));
  Step(5);
  EXPECT_EQ(a->fixed, aFixed);  // overridden: no steps
  EXPECT_GT(b->fixed, 0);
  EXPECT_EQ(b->fixed, c->fixed);
  EXPECT_EQ(b->late, 5);
  EXPECT_EQ(c->late, 5);

  // The lock beats overriding: the current behaviour gets the steps back.
  bm->LockTempBehaviour(a->GetBehaviourCode());
  int bFixed = b->fixed;
  Step(5);
  EXPECT_GT(a->fixed, aFixed);
  EXPECT_EQ(b->fixed, bFixed);
  bm->UnlockTempBehaviour(a->GetBehaviourCode());

  EXPECT_TRUE(bm->RevokeOverridingBehaviour(*b));
  EXPECT_FALSE(bm->RevokeOverridingBehaviour(*b));
  EXPECT_TRUE(bm->RevokeOverridingBehaviour(*c));
  EXPECT_FALSE(bm->IsOverriding());
  EXPECT_EQ(a->overridden, 1);  // nothing is told on the way back
  aFixed = a->fixed;
  Step(3);
  EXPECT_GT(a->fixed, aFixed);
}

TEST_F(BehaviourManagerTest, TheLockIsOneSlotAndOnlyItsHolderReleasesIt) {
  Build();
  const int ca = a->GetBehaviourCode(), cb = b->GetBehaviourCode();
  EXPECT_FALSE(bm->GetTempLockStatus());
  bm->LockTempBehaviour(ca);
  bm->LockTempBehaviour(cb);  // taken: stays with the first
  EXPECT_EQ(bm->lockedBehaviourCode(), ca);
  EXPECT_TRUE(bm->GetTempLockStatus());
  EXPECT_FALSE(bm->GetTempLockStatus(ca));  // ignoring itself
  EXPECT_TRUE(bm->GetTempLockStatus(cb));
  bm->UnlockTempBehaviour(cb);  // not the holder
  EXPECT_EQ(bm->lockedBehaviourCode(), ca);
  bm->UnlockTempBehaviour(ca);
  EXPECT_FALSE(bm->GetTempLockStatus());
}

TEST_F(BehaviourManagerTest, RegisteringOnlyReplacesTheDefaultAndSkipsDisabledBehaviours) {
  Build();
  const int ca = a->GetBehaviourCode(), cb = b->GetBehaviourCode(), cc = c->GetBehaviourCode();
  bm->SubscribeBehaviour(*a);
  bm->SubscribeBehaviour(*b);
  bm->RegisterDefaultBehaviour(ca);
  bm->RegisterBehaviour(cb);
  EXPECT_TRUE(bm->IsCurrentBehaviour(cb));
  bm->RegisterBehaviour(cc);  // b is current, not the default: refused
  EXPECT_TRUE(bm->IsCurrentBehaviour(cb));
  bm->UnregisterBehaviour(cc);  // not current: nothing
  EXPECT_TRUE(bm->IsCurrentBehaviour(cb));
  b->set_enabled(false);
  Step(3);
  EXPECT_EQ(b->fixed, 0);
  EXPECT_EQ(a->fixed, 0);
  bm->UnregisterBehaviour(cb);
  EXPECT_TRUE(bm->IsCurrentBehaviour(ca));
  EXPECT_EQ(bm->GetDefaultBehaviour(), ca);
  // Sprinting is refused while a registered behaviour forbids it.
  EXPECT_TRUE(bm->CanSprint());
  b->ForbidSprint();
  EXPECT_FALSE(bm->CanSprint());
}

TEST_F(BehaviourManagerTest, WithNobodyStepsTheBodyTurnsToItsLastHeadingWithGravity) {
  Build();
  // A zero heading leaves the rotation alone.
  Step(5);
  EXPECT_TRUE(body->useGravity());
  EXPECT_NEAR(Angle(body->rotation(), Quat{}), 0, 1e-3f);
  // A heading turns the body a little each physics step (0.06 of the way).
  bm->SetLastDirection({1, 0.5f, 0});
  Step(2);
  EXPECT_EQ(bm->GetLastDirection().y, 0);  // flattened and kept
  Step(120);
  EXPECT_NEAR(body->rotation().EulerAngles().y, 90, 1.0f);
}

}  // namespace
