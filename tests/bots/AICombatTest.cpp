// Firing, damage, death, the coin reward and the dance of a bot.
#include <gtest/gtest.h>

#include "BotScene.hpp"
#include "platform/animation/AimSolver.hpp"
#include "platform/animation/AnimationDriver.hpp"
#include "platform/navigation/NavAgent.hpp"
#include "platform/scene/Scene.hpp"
#include "player/PlayerHealthManager.hpp"

namespace isl::test {
namespace {

// Shared steps for a bot in a fight. Hits are counted by the blood effects that appear, which
// works even while the player is kept from dying.
class AICombat : public BotFixture {
 protected:
  /// A bot alerted and engaging the player `d` units ahead, firing at any range.
  AIController& Engaged(float d) {
    // The player stands straight ahead, since the bot is spawned facing along z.
    LoadArena({0, 0, d});
    AIController& bot = SpawnBot({0, 0, 0}, {0, 0, 1});
    bot.set_alerted(true);
    bot.shootDistance = 100;
    bot.bullets = 100000;
    bot.set_target(player->position());
    KeepPlayerAlive();
    // The first frame wakes the bot and the second runs its movement step, so it is engaging when
    // the caller gets it.
    Step(2);
    return bot;
  }
  /// Frames of engagement; returns the shots fired and the hits (blood) among them.
  std::pair<int, int> Fire(AIController& bot, int frames) {
    int shots = 0;
    std::vector<Ref<SceneNode>> blood;
    NewNodes("BotBlood", blood);
    // The blood template and older effects are already in the list, so hits are what is added
    // beyond this count.
    size_t before = blood.size();
    for (int i = 0; i < frames; ++i) {
      // Reloads end at once: only the spread decides.
      bot.EndReloadWeapon();
      float mag = bot.Mag;
      Step();
      // Any change counts, not just a drop: the shot that empties the magazine can refill it in
      // the same call, for example from 1 to 20.
      if (bot.Mag != mag) ++shots;
      // Collected after each frame, because an effect removes itself after a while and a single
      // look at the end would miss it.
      NewNodes("BotBlood", blood);
    }
    return {shots, static_cast<int>(blood.size() - before)};
  }
};

TEST_F(AICombat, ReachesFortyUnitsAndNoFarther) {
  // An aimed bot, frozen in its pose, and the player moved along its line of
  // fire to 38 and then 42 units from the muzzle: only the nearer is hit.
  AIController& bot = Engaged(15);
  Step(40);  // the aim settles
  ASSERT_TRUE(bot.engaging());
  // A disabled bot no longer turns or aims by itself, so muzzle and line of fire stay fixed while
  // shoot() is called by hand.
  bot.set_enabled(false);
  Vec3 from = bot.muzzle->position(), along = bot.muzzle->forward();
  for (float d : {38.0f, 42.0f}) {
    // The player's position is at its feet. Lowering it by 0.9 puts the line of fire through the
    // body instead of under it.
    MovePlayer(from + along * d - Vec3{0, 0.9f, 0});
    std::vector<Ref<SceneNode>> blood;
    NewNodes("BotBlood", blood);
    size_t before = blood.size();
    // Spread can make single shots miss, so many are fired before a distance counts as out of
    // reach.
    for (int i = 0; i < 300; ++i) {
      // A timer at 0 makes this call fire instead of counting down, and the magazine is topped up
      // so that no reload comes between.
      bot.ShootTime = 0;
      bot.Mag = 10;
      bot.shoot();
      NewNodes("BotBlood", blood);
    }
    int hits = static_cast<int>(blood.size() - before);
    if (d < 40)
      EXPECT_GT(hits, 0) << "at " << d;
    else
      EXPECT_EQ(hits, 0) << "at " << d;
  }
}

TEST_F(AICombat, HitsSometimesButNotAlwaysAtTwentyUnits) {
  AIController& bot = Engaged(20);
  ASSERT_TRUE(bot.engaging());
  auto [shots, hits] = Fire(bot, 900);
  ASSERT_GT(shots, 30);
  // The bounds are wide because spread is random, and the division is on integers: 31 shots need
  // more than 3 and fewer than 27 hits.
  EXPECT_GT(hits, shots / 10) << "hopeless: " << hits << " of " << shots;
  EXPECT_LT(hits, shots * 9 / 10) << "an aimbot: " << hits << " of " << shots;
}

// Three last rounds in a row, with a reserve that fills the magazine, then fills part of it, then
// is empty.
TEST_F(AICombat, MagazineReloadsFromTheReserveAndTheLastOneStillReloads) {
  AIController& bot = Engaged(12);
  bot.Mag = 1;
  bot.bullets = 25;
  bot.MagSize = 20;
  bot.ShootTime = 0;
  bot.shoot();
  // The shot takes the last round and the reload moves a full 20 over, which leaves 25 - 20 = 5 in
  // reserve.
  EXPECT_EQ(bot.Mag, 20);
  EXPECT_EQ(bot.bullets, 5);
  EXPECT_TRUE(bot.animator()->GetBool("Reload"));
  EXPECT_EQ(Plays(bot.reloadClip), 1);
  bot.EndReloadWeapon();
  EXPECT_FALSE(bot.animator()->GetBool("Reload"));

  bot.Mag = 1;
  bot.bullets = 5;
  bot.ShootTime = 0;
  bot.shoot();
  // With 5 left and room for 20, the reload takes what there is, and the reserve stops at 0
  // instead of going negative.
  EXPECT_EQ(bot.Mag, 5);
  EXPECT_EQ(bot.bullets, 0);
  bot.Mag = 1;
  bot.ShootTime = 0;
  bot.shoot();
  EXPECT_EQ(bot.Mag, 0);
  EXPECT_EQ(bot.bullets, 0);
  EXPECT_TRUE(bot.animator()->GetBool("Reload"));
  // The Reload flag is still up from the second reload, so the count of sounds is what shows the
  // third.
  EXPECT_EQ(Plays(bot.reloadClip), 3) << "the empty reload still sounds";
}

TEST_F(AICombat, TheFireTimerRunsThreeTimesFasterThanGameTime) {
  AIController& bot = Engaged(12);
  // Frames would also run the timer, so the bot is disabled and each call to shoot() stands for
  // one frame.
  bot.set_enabled(false);
  int sounds = Plays(bot.shootClip), flashes = CountNodes("BotMuzzleFlash");
  bot.ShootTime = 0.3f;
  float mag = bot.Mag;
  bot.shoot();
  // One call takes off 3/60 = 0.05, from 0.3 to 0.25. The timer has not run out, so no round is
  // spent.
  EXPECT_NEAR(bot.ShootTime, 0.3f - 3.0f / 60.0f, 1e-4f);
  EXPECT_EQ(bot.Mag, mag);
  bot.ShootTime = 0;
  bot.shoot();
  // Firing sets a new wait somewhere between the two limits, so the test checks the range and not
  // a value.
  EXPECT_GE(bot.ShootTime, bot.miniShootTime);
  EXPECT_LE(bot.ShootTime, bot.MaxShootTime);
  EXPECT_EQ(bot.Mag, mag - 1);
  EXPECT_EQ(Plays(bot.shootClip), sounds + 1);
  EXPECT_EQ(CountNodes("BotMuzzleFlash"), flashes + 1);
}

TEST_F(AICombat, ElevenHitsOfTenKill) {
  LoadArena({0, 0, 12});
  AIController& bot = SpawnBot({0, 0, 0});
  Step(2);
  // Ten hits of 10 use up the 100 health exactly. Death needs a value below 0, so it takes the
  // eleventh.
  for (int i = 0; i < 10; ++i) bot.TakeDamage(bot.node().position(), {0, 0, -1}, 10);
  EXPECT_EQ(bot.HEALTH, 0);
  EXPECT_EQ(bot.animator()->GetInteger("die"), 0) << "exactly 0 is alive";
  bot.TakeDamage(bot.node().position(), {0, 0, -1}, 10);
  EXPECT_LT(bot.HEALTH, 0);
  EXPECT_EQ(bot.animator()->GetInteger("die"), 1) << "the player in front of its head";
  EXPECT_EQ(bot.animator()->GetLayerWeight(1), 0);
  EXPECT_EQ(bot.animator()->GetLayerWeight(2), 0);
  EXPECT_EQ(Plays(bot.DyingClip), 1);
  EXPECT_EQ(bot.OwnWeapon->parent(), nullptr) << "the weapon falls";
  // A hit on a dead bot must not start the death a second time.
  bot.TakeDamage(bot.node().position(), {0, 0, -1}, 10);
  EXPECT_EQ(Plays(bot.DyingClip), 1) << "one death";
}

// The range starts at 15 and becomes the largest distance the bot was shot from: 12 leaves it at
// 15, and 20, 35, 25 ends at 35.
TEST_F(AICombat, ShotsFromFartherRaiseTheFiringRangeForGood) {
  struct Case {
    std::vector<float> from;
    float range;
  };
  const Case cases[] = {{{30}, 30}, {{30, 10}, 30}, {{12}, 15}, {{20, 35, 25}, 35}};
  for (const Case& c : cases) {
    LoadArena({0, 0, 10});
    AIController& bot = SpawnBot({0, 0, 0});
    for (float d : c.from) {
      MovePlayer(bot.node().position() + Vec3{0, 0, d});
      // The distance is that to the player, not to the hit point, which here is the bot's own
      // position. Damage of 1 keeps the bot alive through the list.
      bot.TakeDamage(bot.node().position(), {0, 0, -1}, 1);
    }
    EXPECT_FLOAT_EQ(bot.shootDistance, c.range);
  }
}

TEST_F(AICombat, DamageFromBeyondSeventyIsIgnoredButAlerts) {
  LoadArena({0, 0, 80});
  AIController& bot = SpawnBot({0, 0, 0});
  Vec3 before = bot.destination();
  // The first argument is the point the bot would run to. At 80 units neither health nor
  // destination changes; at 40 the same call takes 50 health and sends it there.
  bot.TakeDamage({1, 1, 1}, {0, 0, -1}, 50);
  EXPECT_EQ(bot.HEALTH, 100);
  EXPECT_EQ(bot.destination(), before);
  EXPECT_TRUE(bot.alerted());
  MovePlayer(bot.node().position() + Vec3{0, 0, 40});
  bot.TakeDamage({1, 1, 1}, {0, 0, -1}, 50);
  EXPECT_EQ(bot.HEALTH, 50);
  EXPECT_EQ(bot.destination(), (Vec3{1, 1, 1}));
}

TEST_F(AICombat, PaysItsCoinsAfterFiveSecondsAndIsGoneAfterTen) {
  std::vector<int>* paid = nullptr;
  LoadArena({0, 0, -12}, [&](Scene& s) { paid = &AddCoinRecorder(s); });
  AIController& bot = SpawnBot({0, 0, 0});
  bot.coin = 15;
  Step(2);
  // The bot is destroyed during this test. A Ref turns false then, while the reference to the bot
  // must not be used any more.
  Ref<SceneNode> body = &bot.node();
  // One hit of 101 takes the 100 health below 0.
  bot.TakeDamage(bot.node().position(), {0, 0, 1}, 101);
  EXPECT_EQ(bot.animator()->GetInteger("die"), 2) << "the player behind its head";
  // Frames since death: 294 (4.9 s) is too early for the coins and 306 (5.1 s) is past them; 594
  // (9.9 s) still has the body and 612 (10.2 s) does not.
  Step(int(4.9f * 60));
  EXPECT_TRUE(paid->empty());
  Step(12);
  ASSERT_EQ(paid->size(), 1u);
  EXPECT_EQ((*paid)[0], 15);
  ASSERT_TRUE(body);
  Step(int(4.8f * 60));
  EXPECT_TRUE(body);
  Step(18);
  EXPECT_FALSE(body) << "the body is removed 10 s after death";
  EXPECT_EQ(paid->size(), 1u);
}

TEST_F(AICombat, EachHitCostsThePlayerTheBotsDamage) {
  AIController& bot = Engaged(12);
  // Engaged() has the player kept alive, but here the damage must really be taken off.
  player->GetComponent<PlayerHealthManager>()->TestMode = false;
  bot.Demage = 7;
  float before = PlayerHealth();
  std::vector<Ref<SceneNode>> blood;
  NewNodes("BotBlood", blood);
  size_t first = blood.size();
  // Stopping at 20 leaves room for another hit of 7, so the player does not die and the sum stays
  // exact.
  for (int i = 0; i < 240 && PlayerHealth() > 20; ++i) {
    bot.EndReloadWeapon();
    Step();
    NewNodes("BotBlood", blood);
  }
  int hits = static_cast<int>(blood.size() - first);
  ASSERT_GT(hits, 0);
  // Three hits, for instance, must cost 21, no matter how many shots missed.
  EXPECT_FLOAT_EQ(PlayerHealth(), before - 7.0f * hits);
}

TEST_F(AICombat, TheKillerAndEveryActiveBotDanceButNotADormantOne) {
  LoadArena({0, 0, 12});
  AIController& killer = SpawnBot({0, 0, 0}, {0, 0, 1});
  AIController& near = SpawnBot({8, 0, 0}, {0, 0, -1});  // awake, the player behind it
  // The player at z 12 is 83 units away, beyond the 70 at which bots wake.
  AIController& far = SpawnBot({0, 0, 95});              // dormant
  killer.set_alerted(true);
  killer.set_target(player->position());
  killer.shootDistance = 100;
  // A single hit now takes the player below 0.
  SetPlayerHealth(1);
  ASSERT_TRUE(StepUntil([&] { return PlayerHealth() < 0; }, 600));
  EXPECT_TRUE(killer.dancing()) << "told by the player's health holder";
  EXPECT_FALSE(killer.enabled());
  // Nobody tells the second bot; it needs a frame of its own to notice that the player is down.
  Step(2);
  EXPECT_TRUE(near.dancing()) << "its movement step saw the player down";
  EXPECT_FALSE(far.dancing());
  EXPECT_TRUE(far.enabled());
}

TEST_F(AICombat, AClonedBotHoldsItsOwnPartsAndSharesTheEffects) {
  LoadArena({0, 0, -60});
  AIController& bot = SpawnBot({0, 0, 0});
  SceneNode& copy = app->activeScene().Instantiate(bot.node(), Vec3{6, 0, 0}, Quat::Identity());
  AIController& twin = *copy.GetComponent<AIController>();
  ASSERT_NE(&twin, &bot);
  // Parts inside the copied tree must point into the copy, or the twin would fire from the first
  // bot's muzzle. What lies outside the tree keeps pointing at the same node.
  EXPECT_TRUE(twin.muzzle->IsChildOf(copy));
  EXPECT_TRUE(twin.OwnWeapon->IsChildOf(copy));
  EXPECT_FALSE(twin.OwnWeapon->IsChildOf(bot.node()));
  EXPECT_EQ(twin.sparks.get(), bot.sparks.get()) << "the effect templates stay shared";
  EXPECT_EQ(twin.EnemyWaringMsg.get(), warning);
  Step(3);
  ASSERT_NE(twin.animator(), nullptr);
  EXPECT_EQ(&twin.animator()->node(), &copy);
  EXPECT_TRUE(twin.head->IsChildOf(copy));
}

TEST_F(AICombat, DancesWhenToldByName) {
  LoadArena({0, 0, 12});
  AIController& bot = SpawnBot({0, 0, 0});
  Step(3);
  // The call is made by name and returns how many receivers took it, so 1 means that the name is
  // still bound.
  EXPECT_EQ(bot.node().SendMessage("Dance"), 1);
  EXPECT_TRUE(bot.dancing());
  EXPECT_FALSE(bot.enabled());
  EXPECT_EQ(bot.animator()->GetInteger("Weapon"), 0);
  EXPECT_FALSE(bot.animator()->GetBool("Aim"));
  EXPECT_EQ(bot.OwnWeapon->parent(), nullptr);
  Step(30);
  EXPECT_TRUE(bot.animator()->IsInState(0, "Dance"));
}

TEST_F(AICombat, ADancingBotTakesItsWarningOffTheHud) {
  LoadArena({0, 0, 30});
  AIController& bot = SpawnBot({0, 0, 0});
  Step(3);
  ASSERT_TRUE(warning->activeSelf());
  bot.Dance();
  EXPECT_FALSE(warning->activeSelf());
  // Two seconds, longer than the warning needs to wind down, so nothing brings it back later.
  Step(120);
  EXPECT_FALSE(warning->activeSelf());
}

TEST_F(AICombat, ADrawnEffectLandsBesideItsTemplateAndGoesAway) {
  LoadArena({0, 0, -60});
  AIController& bot = SpawnBot({0, 0, 0});
  bot.DrawShoot({3, 1, 3}, {0, 1, 0}, nullptr, true, false, false);
  // The last flag chooses blood over sparks. Each kind ends with one clone, so neither call draws
  // both.
  bot.DrawShoot({4, 1, 3}, {0, 1, 0}, nullptr, true, false, true);
  EXPECT_EQ(CountNodes("BotSparks"), 2);  // the template and its clone
  EXPECT_EQ(CountNodes("BotBlood"), 2);
  Step(150);
  EXPECT_EQ(CountNodes("BotSparks"), 1);
  EXPECT_EQ(CountNodes("BotBlood"), 1);
}

}  // namespace
}  // namespace isl::test
