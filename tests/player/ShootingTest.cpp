// Firing through the real controls: what a tap and a hold do in each fire
// mode, the HUD after a shot, hits on targets tagged "Enemy", the effects.
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "player/HealthManager.hpp"
#include "player/WeaponTestSupport.hpp"
#include "player/WeaponUIManager.hpp"

using namespace isl;

namespace {

/// A target that records the hits it takes.
class RecordingTarget : public HealthManager {
 public:
  ISL_CLONEABLE(RecordingTarget)
  int hits = 0;
  float damage = 0;
  Vec3 lastDirection;
  void TakeDamage(Vec3, Vec3 direction, float d) override {
    ++hits;
    damage += d;
    lastDirection = direction;
  }
};

class ShootingTest : public test::WeaponFixture {
 protected:
  /// A board tagged "Enemy" straight ahead of the camera.
  RecordingTarget& BoardAhead(float distance = 6, float size = 3) {
    SceneNode* cam = app->Find("Main Camera");
    Vec3 at = cam->position() + cam->forward() * distance;
    SceneNode& board = app->activeScene().CreateNode("Board");
    board.SetPositionAndRotation(at, cam->rotation());
    board.AddComponent<BoxCollider>(Vec3{size, size, 0.2f});
    board.set_tag("Enemy");
    return board.AddComponent<RecordingTarget>();
  }
};

}  // namespace

TEST_F(ShootingTest, ASemiTapWithoutAimRaisesThePoseButFiresNothingATapOnceUpFires) {
  InteractiveWeapon* w = Take("MarksmanRifle");
  ASSERT_TRUE(w);
  Step(10);
  ASSERT_FALSE(shooter->isAiming());
  Tap("Fire1", 1);
  EXPECT_EQ(shooter->shotsFired(), 0);
  EXPECT_EQ(w->getMag(), 10);
  // Hip fire brings the pose up by itself.
  ASSERT_TRUE(StepUntil([&] { return shooter->isAiming(); }, 60));
  EXPECT_EQ(shooter->shotsFired(), 0);
  Tap("Fire1", 2);
  EXPECT_EQ(shooter->shotsFired(), 1);
  EXPECT_EQ(w->getMag(), 9);
}

TEST_F(ShootingTest, AnAutomaticWeaponHeldDownFiresOnceThePoseIsUpAndStopsOnRelease) {
  InteractiveWeapon* w = Take("AssaultRifle");
  ASSERT_TRUE(w);
  Step(10);
  Hold("Fire1", 120);  // two seconds
  Step(120);
  // About every 0.1 / 1.2 s plus two frames once the pose is up.
  EXPECT_GE(shooter->shotsFired(), 12);
  EXPECT_LE(shooter->shotsFired(), 17);
  int fired = shooter->shotsFired();
  EXPECT_EQ(w->getMag(), 30 - fired);
  Step(30);
  EXPECT_EQ(shooter->shotsFired(), fired);
}

TEST_F(ShootingTest, AtASlowFrameRateAutomaticFireAndBurstsKeepGoing) {
  const float slow = 0.2f;  // five frames a second
  InteractiveWeapon* w = Take("AssaultRifle");
  ASSERT_TRUE(w);
  ASSERT_TRUE(RaiseAim());
  Hold("Fire1", 10);
  Step(10, slow);  // two seconds
  EXPECT_GE(shooter->shotsFired(), 4);
  Step(3, slow);
  InteractiveWeapon* burst = Take("AssaultRifle Burst");
  ASSERT_TRUE(burst);
  ASSERT_TRUE(RaiseAim());
  int before = shooter->shotsFired();
  Tap("Fire1", 1);
  Step(10, slow);
  EXPECT_EQ(shooter->shotsFired() - before, 3);
}

TEST_F(ShootingTest, ABurstWeaponFiresExactlyThreePerPress) {
  InteractiveWeapon* w = Take("AssaultRifle Burst");
  ASSERT_TRUE(w);
  ASSERT_TRUE(RaiseAim());
  Tap("Fire1", 60);
  EXPECT_EQ(shooter->shotsFired(), 3);
  EXPECT_EQ(w->getMag(), 27);
  // Held down, still one burst per press.
  Hold("Fire1", 90);
  Step(90);
  EXPECT_EQ(shooter->shotsFired(), 6);
  // The magazine cuts the last burst short.
  while (w->getMag() > 2) w->Shoot();
  w->setBullet(0);
  Step(2);  // the button up again
  int before = shooter->shotsFired();
  Tap("Fire1", 60);
  EXPECT_EQ(shooter->shotsFired() - before, 2);
}

TEST_F(ShootingTest, TheHudLabelAfterOneShotReadsOneLess) {
  InteractiveWeapon* w = Take("AssaultRifle");
  ASSERT_TRUE(w);
  auto* hud = app->Find("GameController/ScreenHUD")->GetComponent<WeaponUIManager>();
  ASSERT_TRUE(RaiseAim());
  EXPECT_EQ(hud->totalBulletsHud()->text, "30/90");
  Tap("Fire1", 1);
  ASSERT_EQ(shooter->shotsFired(), 1);
  EXPECT_EQ(hud->totalBulletsHud()->text, "29/90");
}

TEST_F(ShootingTest, AHitOnAnEnemyDamagesItsHealthManagerAndDrawsBloodOtherwiseSparks) {
  InteractiveWeapon* w = Take("MarksmanRifle");
  ASSERT_TRUE(w);
  ASSERT_TRUE(RaiseAim());
  Step(20);
  RecordingTarget& target = BoardAhead();
  Step();
  Audio().ClearRecords();
  Tap("Fire1", 1);
  ASSERT_EQ(shooter->shotsFired(), 1);
  EXPECT_EQ(target.hits, 1);
  EXPECT_FLOAT_EQ(target.damage, w->bulletDamage);
  EXPECT_NEAR(target.lastDirection.Length(), 1, 1e-4f);
  EXPECT_EQ(Audio().PlayCount(w->shotSound->name()), 1);
  EXPECT_NE(app->Find("Blood"), nullptr);
  EXPECT_NE(app->Find("Tracer"), nullptr);
  // The effects go once their particles are spent.
  Step(60);
  EXPECT_EQ(app->Find("Blood"), nullptr);
  EXPECT_EQ(app->Find("Tracer"), nullptr);
  // Untagged: sparks and no damage.
  target.node().set_tag("Untagged");
  Step(20);
  Tap("Fire1", 1);
  EXPECT_EQ(target.hits, 1);
  EXPECT_NE(app->Find("Sparks"), nullptr);
  // The spent case lands a moment later.
  Step(30);
  EXPECT_EQ(Audio().PlayCount("shell"), 2);
}

TEST_F(ShootingTest, AnEnemyWithoutAHealthManagerIsLoggedAndTheShotStillCounts) {
  InteractiveWeapon* w = Take("MarksmanRifle");
  ASSERT_TRUE(w);
  ASSERT_TRUE(RaiseAim());
  Step(20);
  RecordingTarget& target = BoardAhead();
  app->Destroy(target);
  Step();
  Tap("Fire1", 1);
  EXPECT_EQ(shooter->shotsFired(), 1);
  EXPECT_EQ(w->getMag(), 9);
  EXPECT_TRUE(log.HasContaining("tagged Enemy that has no HealthManager"));
}

TEST_F(ShootingTest, TheSpreadIsSymmetricAndWithinTheErrorRate) {
  InteractiveWeapon* w = Take("AssaultRifle");
  ASSERT_TRUE(w);
  ASSERT_TRUE(RaiseAim(1200));
  Step(20);
  RecordingTarget& target = BoardAhead(10, 8);
  Step();
  SceneNode* cam = app->Find("Main Camera");
  float lo = 1, hi = -1;
  for (int i = 0; i < 40; ++i) {
    w->ResetBullets();
    Tap("Fire1", 25);
    float e = Dot(target.lastDirection, cam->right());
    lo = std::min(lo, e);
    hi = std::max(hi, e);
  }
  EXPECT_GE(target.hits, 30);
  EXPECT_GE(lo, -shooter->shotErrorRate - 1e-3f);
  EXPECT_LE(hi, shooter->shotErrorRate + 1e-3f);
  EXPECT_LT(lo, -0.005f);
  EXPECT_GT(hi, 0.005f);
}
