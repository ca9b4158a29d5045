// The player's health holder: damage with and without armour, death and the
// attacker's dance, the ammunition pools and the top-up every tenth frame,
// aid kits.
#include <gtest/gtest.h>

#include <cmath>

#include "lobby/ClothManager.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "player/BasicBehaviour.hpp"
#include "player/DamageIndicator.hpp"
#include "player/WeaponTestSupport.hpp"

using namespace isl;

namespace {

/// A stand-in attacker: counts the "Dance" calls it gets.
class Dancer : public Behaviour {
 public:
  ISL_CLONEABLE(Dancer)
  int* dances = nullptr;
  // The handler reads the pointer when it is called, not here, so a test can set the counter after
  // adding the component. With no counter set, the call does nothing.
  void Awake() override {
    DefineOperation("Dance", [this] {
      if (dances) ++*dances;
    });
  }
};

using PlayerHealthTest = test::WeaponFixture;

}  // namespace

// The dancer sits on a child of the bot while the hits name the bot itself, so the call has to
// reach down into the attacker's children.
TEST_F(PlayerHealthTest, HealthExactlyZeroIsAliveBelowZeroTheDeathRunsOnceAndTheAttackerDances) {
  SceneNode& bot = app->activeScene().CreateNode("Bot");
  SceneNode& body = app->activeScene().CreateNode("Body", &bot);
  int dances = 0;
  body.AddComponent<Dancer>().dances = &dances;
  Take("Pistol");
  Step();
  health->TakeDamage({}, {}, 100, &bot);
  EXPECT_EQ(health->Health, 0);
  EXPECT_FALSE(health->KILLED());
  EXPECT_EQ(dances, 0);
  // Health goes from 0 to -1, and this hit is the one that kills. All the effects below are
  // checked without a frame in between, so they must happen inside the call.
  health->TakeDamage({}, {}, 1, &bot);
  EXPECT_TRUE(health->KILLED());
  EXPECT_EQ(dances, 1);
  EXPECT_TRUE(anim->GetBool("Die"));
  EXPECT_EQ(shooter->getWeaponId(), 0);  // the weapon falls
  EXPECT_FALSE(shooter->enabled());
  EXPECT_FALSE(player->GetComponent<BasicBehaviour>()->enabled());
  EXPECT_FALSE(health->enabled());
  // Later hits only lower the numbers.
  health->TakeDamage({}, {}, 5, &bot);
  health->TakeDamageOne(5);
  EXPECT_EQ(dances, 1);
  // The killing hit left -1, and the two later hits of 5 bring it to -11.
  EXPECT_EQ(health->Health, -11);
}

TEST_F(PlayerHealthTest, HelmetArmourAbsorbsAndBreaksLosingTheRestOfTheHit) {
  auto* cloth = player->GetComponentInChildren<ClothManager>(true);
  ASSERT_TRUE(cloth);
  ASSERT_GE(cloth->HatsHelmet.size(), 3u);
  cloth->SetHatsHelment(1);
  // Armour of 5 takes the whole hit of 30 and ends at -25; the 25 beyond it is not passed on to
  // health. With the armour below zero, the next 30 goes straight to health, 100 to 70.
  health->ExtraHelth = 5;
  health->TakeDamage({}, {}, 30, nullptr);
  EXPECT_EQ(health->ExtraHelth, -25);
  EXPECT_EQ(health->Health, 100);
  EXPECT_EQ(Audio().PlayCount("helmet-break"), 1);
  EXPECT_FALSE(cloth->HatsHelmet[1]->activeSelf());  // the helmet comes off
  health->TakeDamage({}, {}, 30, nullptr);
  EXPECT_EQ(health->Health, 70);
  // Armour that holds: health untouched.
  health->ExtraHelth = 100;
  health->TakeDamageOne(40);
  EXPECT_EQ(health->ExtraHelth, 60);
  EXPECT_EQ(health->Health, 70);
}

// Health is set back to 100 before the hit is taken off, which gives 90. Without that, 3 - 10
// would be -7 and the player would die.
TEST_F(PlayerHealthTest, TestModeRestoresHealthBeforeEveryHit) {
  health->TestMode = true;
  health->Health = 3;
  health->TakeDamageOne(10);
  EXPECT_EQ(health->Health, 90);
}

TEST_F(PlayerHealthTest, PoolLimitsCutEveryPoolAfterAnAddition) {
  health->addAmmo(BulletType::Ammo_9, 500);
  EXPECT_EQ(health->Pool(BulletType::Ammo_9), 400);
  // Setting a pool stores the number as it is. The limits are applied by the next addition, even
  // one to another pool, so adding 10 to Ammo_45 cuts this 150 to 100.
  health->set_Pool(BulletType::Ammo_12Guage, 150);  // above its limit of 100
  health->addAmmo(BulletType::Ammo_45, 10);
  EXPECT_EQ(health->Pool(BulletType::Ammo_12Guage), 100);
  EXPECT_EQ(health->Pool(BulletType::Ammo_45), 10);
  // The limits are indexed by the integer value of the bullet type, so their order must match the
  // enum's. Adding 1000 exceeds each of them, and the result does not depend on what the pool held
  // before.
  const int limits[] = {400, 350, 300, 250, 100};
  for (int t = 0; t < kBulletTypeCount; ++t) {
    BulletType type{};
    BulletTypeFromInt(t, type);
    health->addAmmo(type, 1000);
    EXPECT_EQ(health->Pool(type), limits[t]) << BulletTypeName(type);
  }
  // Out of range adds nothing.
  health->set_Pool(BulletType::Ammo_9, 7);
  health->addAmmo(static_cast<BulletType>(9), 50);
  EXPECT_EQ(health->Pool(BulletType::Ammo_9), 7);
  // The labels show the pools.
  Text* label = health->Ammo_9Text.get();
  ASSERT_TRUE(label);
  // No frame has run since the pool was set to 7, so the label is refreshed by the pool calls
  // themselves.
  EXPECT_EQ(label->text, "7");
}

// A top-up moves at most 10 rounds, or what the pool still has: 25 gives a reserve of 10 and
// leaves 15, while 7 gives 7 and leaves 0.
TEST_F(PlayerHealthTest, TheTopUpFillsASpentReserveFromThePoolEveryTenthFrame) {
  struct Case {
    int pool, wantReserve, wantPool;
  } cases[] = {{7, 7, 0}, {25, 10, 15}, {0, 0, 0}};
  InteractiveWeapon* w = Take("Shotgun");
  ASSERT_TRUE(w);
  for (const Case& c : cases) {
    health->set_Pool(BulletType::Ammo_12Guage, c.pool);
    w->setBullet(0);
    // Ten frames in a row contain one top-up frame wherever the cycle stands, so the test need not
    // line up with it.
    Step(10);  // one whole cycle of ten frames
    EXPECT_EQ(w->getBullet(), c.wantReserve) << c.pool;
    EXPECT_EQ(health->Pool(BulletType::Ammo_12Guage), c.wantPool) << c.pool;
  }
  // A reserve that is not spent is left alone.
  health->set_Pool(BulletType::Ammo_12Guage, 50);
  w->setBullet(3);
  Step(20);
  EXPECT_EQ(w->getBullet(), 3);
  EXPECT_EQ(health->Pool(BulletType::Ammo_12Guage), 50);
  // At most once in ten frames.
  w->setBullet(0);
  // This loop finds the cycle's phase: it stops right after a top-up frame, so the next one is
  // exactly ten frames away. Nine steps must leave the reserve empty and the tenth must fill it.
  // The bound of 12 keeps a missing top-up from looping forever.
  int frames = 0;
  while (w->getBullet() == 0 && frames < 12) Step(), ++frames;
  w->setBullet(0);
  Step(9);
  EXPECT_EQ(w->getBullet(), 0);
  Step(1);
  EXPECT_EQ(w->getBullet(), 10);
}

// Thirty frames cover three top-up cycles, and with no weapon taken none of them may draw from the
// pool.
TEST_F(PlayerHealthTest, TheTopUpNeverRunsUnarmed) {
  health->set_Pool(BulletType::Ammo_9, 100);
  Step(30);
  EXPECT_EQ(health->Pool(BulletType::Ammo_9), 100);
}

TEST_F(PlayerHealthTest, AidKitsHealUpToAHundredOnlyAtEightyOrLessAndNoMoreThanFiveAreCarried) {
  for (int i = 0; i < 7; ++i) health->addAIdkit();
  EXPECT_EQ(health->Aidkits(), 5);
  Step();
  EXPECT_EQ(health->AidkitCountText->text, "5");
  // Above 80 the button is ignored.
  health->Health = 81;
  Tap("Aidkit", 5);
  EXPECT_FALSE(anim->IsInState(0, "Healing"));
  // At 70 the healing animation plays and gives back 60, up to 100.
  health->Health = 70;
  Tap("Aidkit", 2);
  ASSERT_TRUE(StepUntil([&] { return anim->IsInState(0, "Healing"); }, 30));
  // The kit count dropping to 4 marks the moment of healing. Health is read in that same frame: 70
  // + 60 would be 130, cut to 100.
  ASSERT_TRUE(StepUntil([&] { return health->Aidkits() == 4; }, 400));
  EXPECT_EQ(health->Health, 100);
  EXPECT_EQ(Audio().PlayCount("heal"), 1);
  ASSERT_TRUE(StepUntil([&] { return !anim->IsInState(0, "Healing"); }, 400));
  Step(2);
  EXPECT_EQ(health->AidkitCountText->text, "4");
}

// The weapon id reads 0 and the shooter is off while the animation plays. The earlier weapon, id
// 2, has to be remembered and taken back once it ends.
TEST_F(PlayerHealthTest, HealingPutsTheWeaponAwayAndTakesItBack) {
  Take("AssaultRifle");
  health->addAIdkit();
  health->Health = 50;
  Tap("Aidkit", 2);
  ASSERT_TRUE(StepUntil([&] { return anim->IsInState(0, "Healing"); }, 30));
  Step(2);
  EXPECT_EQ(shooter->getWeaponId(), 0);
  EXPECT_FALSE(shooter->enabled());
  ASSERT_TRUE(StepUntil([&] { return !anim->IsInState(0, "Healing"); }, 400));
  Step(2);
  EXPECT_TRUE(shooter->enabled());
  EXPECT_EQ(shooter->getWeaponId(), 2);
  EXPECT_EQ(health->Health, 100);
}

// A hit shows a wedge pointing to the attacker relative to the view, which
// fades out over game time: paused, it stands still with the game.
TEST_F(PlayerHealthTest, TheDamageWedgePointsToTheAttackerAndFreezesWhilePaused) {
  DamageIndicator* wedge = app->FindObjectOfType<DamageIndicator>();
  ASSERT_NE(wedge, nullptr);
  ASSERT_TRUE(wedge->wedge);
  Step();
  EXPECT_FALSE(wedge->wedge->node().activeSelf());
  SceneNode* cam = app->FindWithTag("MainCamera");
  ASSERT_NE(cam, nullptr);
  Vec3 right = cam->right(), fwd = cam->forward();
  // Flattening both axes keeps the camera's pitch out of the bot's placement, so the bot stands
  // level with the player at a pure side or front bearing.
  right.y = fwd.y = 0;
  SceneNode& bot = app->activeScene().CreateNode("Bot");
  struct Case {
    const char* where;
    Vec3 dir;
    float angle;
  };
  // The angle grows counterclockwise on the screen with 0 pointing up, so an attacker on the right
  // gives -90 and one on the left 90.
  const Case cases[] = {{"right", right, -90}, {"ahead", fwd, 0}, {"left", right * -1, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    bot.set_position(player->position() + c.dir.Normalized() * 12);
    health->Health = 100;
    health->TakeDamage(player->position(), {}, 1, &bot);
    Step();
    EXPECT_TRUE(wedge->wedge->node().activeSelf());
    EXPECT_NEAR(wedge->angle(), c.angle, 3);
  }
  // From behind: straight down the screen.
  bot.set_position(player->position() - fwd.Normalized() * 12);
  health->TakeDamage(player->position(), {}, 1, &bot);
  Step(50);
  // Straight behind may come out as 180 or -180, which are the same direction, hence the absolute
  // value.
  EXPECT_NEAR(std::fabs(wedge->angle()), 180, 3);
  const float left = wedge->remaining(), alpha = wedge->wedge->color.a;
  ASSERT_GT(left, 0);
  app->time().set_timeScale(0);
  // The wedge has already run for 50 frames and is gone after 90 more. A timer that ignored the
  // pause would run out within these 120 frames, so the equal values below show that it stopped.
  Step(120);
  EXPECT_FLOAT_EQ(wedge->remaining(), left);
  EXPECT_FLOAT_EQ(wedge->wedge->color.a, alpha);
  app->time().set_timeScale(1);
  Step(90);
  EXPECT_EQ(wedge->remaining(), 0);
  EXPECT_FALSE(wedge->wedge->node().activeSelf());
}
