// The match's bots: as many as the bot count asks, each wired with its seat,
// drop, weapon, effects, sounds and the shared HUD warning, no two alike.
#include <gtest/gtest.h>

#include <set>

#include "bots/AIController.hpp"
#include "bots/AIParachute.hpp"
#include "bots/AIPlaneJump.hpp"
#include "bots/BotCensus.hpp"
#include "bots/BotSettings.hpp"
#include "content/BotCrowd.hpp"
#include "content/IslandBuilder.hpp"
#include "content/IslandGenerator.hpp"
#include "content/Scenes.hpp"
#include "platform/app/TraceWriter.hpp"
#include "platform/scene/Scene.hpp"
#include "support/TestApp.hpp"

#include <nlohmann/json.hpp>

using namespace isl;
using namespace isl::content;

namespace {

// LoadMatch builds the match and Bots collects the controllers under its "Enemys" group. A test
// that wants another crowd size must set the count before LoadMatch, because the bots are there
// once the scene has loaded.
class BotCrowdTest : public test::AppFixture {
 protected:
  // A failed ASSERT here leaves only this helper; the calling test carries on and meets its own
  // checks.
  void LoadMatch() {
    RegisterScenes(*app);
    app->scenes().LoadSceneNow(app->scenes().IndexOf("level1"));
    ASSERT_EQ(app->activeScene().name(), "level1");
  }
  // A missing group gives an empty list, the same as a group without bots, so a test that expects
  // no bots must check separately that the group exists.
  std::vector<AIController*> Bots() {
    SceneNode* group = app->Find("Enemys");
    return group ? group->GetComponentsInChildren<AIController>(true)
                 : std::vector<AIController*>{};
  }
};

TEST_F(BotCrowdTest, TheCountIsASettingFromZeroToNinetyNine) {
  EXPECT_EQ(BotCount(*app), 49);
  EXPECT_FALSE(SetBotCount(*app, 100));
  EXPECT_FALSE(SetBotCount(*app, -1));
  // Refused values must leave the setting as it was: after 100 and -1 it still reads 49.
  EXPECT_EQ(BotCount(*app), 49);
  EXPECT_TRUE(SetBotCount(*app, 0));
  EXPECT_EQ(BotCount(*app), 0);
  EXPECT_TRUE(SetBotCount(*app, 99));
  EXPECT_EQ(BotCount(*app), 99);
}

TEST_F(BotCrowdTest, TheMatchHoldsTheDefaultCrowdEachFullyWired) {
  LoadMatch();
  std::vector<AIController*> bots = Bots();
  ASSERT_EQ(bots.size(), 49u);
  // Looked up once and compared by address with each bot's pointer below, which proves that they
  // share one warning node.
  SceneNode* warning = app->Find("GameController/ScreenHUD/EnemyWarning");
  ASSERT_NE(warning, nullptr);
  EXPECT_FALSE(warning->activeSelf());
  std::set<std::string> shots;
  std::set<bool> crouch;
  std::set<float> accuracy, delays;
  for (AIController* ai : bots) {
    SceneNode& n = ai->node();
    EXPECT_EQ(n.tag(), "Enemy");
    EXPECT_EQ(n.layer(), 10);
    EXPECT_TRUE(ai->muzzle && ai->OwnWeapon && ai->shot && ai->sparks && ai->blood);
    // With the muzzle below the weapon in the hierarchy, it moves along with the gun.
    EXPECT_TRUE(ai->muzzle->IsChildOf(*ai->OwnWeapon));
    EXPECT_TRUE(ai->shootClip && ai->reloadClip && ai->painClip1 && ai->DyingClip && ai->OyeClip1 &&
                ai->notefy);
    EXPECT_EQ(ai->EnemyWaringMsg.get(), warning);
    AIPlaneJump* drop = n.GetComponent<AIPlaneJump>();
    ASSERT_NE(drop, nullptr);
    ASSERT_TRUE(drop->seatPoint && drop->planeRoot && drop->aiModel && drop->parachuteModel &&
                drop->aiAnim);
    EXPECT_NE(drop->parachuteModel->GetComponent<AIParachute>(), nullptr);
    shots.insert(ai->shootClip->name());
    // A set of bool holds two values at most, so a size of 2 means the crowd has both bots that
    // can crouch and bots that cannot.
    crouch.insert(ai->CanCrouch);
    accuracy.insert(ai->shootAccuricy);
    delays.insert(drop->jumpDelay);
  }
  EXPECT_GE(shots.size(), 4u) << "the five guns are spread over the crowd";
  EXPECT_EQ(crouch.size(), 2u);
  EXPECT_GT(accuracy.size(), 40u);
  // Equal delays would collapse into one entry, so matching sizes mean that each of the 49 delays
  // is different.
  EXPECT_EQ(delays.size(), bots.size()) << "no two jump together";

  // In the plane: hidden, frozen, no controller running.
  Step(3);
  for (AIController* ai : bots) {
    AIPlaneJump* drop = ai->node().GetComponent<AIPlaneJump>();
    EXPECT_FALSE(drop->aiModel->activeSelf());
    EXPECT_FALSE(ai->enabled());
  }
  // The trace line must count the seated bots as alive although their controllers are off, and put
  // none of them under awake, engaged or dancing.
  nlohmann::json line = app->System<TraceWriter>().Line();
  EXPECT_EQ(line["bots"]["alive"], 49);
  EXPECT_EQ(line["bots"]["awake"], 0);
  EXPECT_EQ(line["bots"]["engaged"], 0);
  EXPECT_EQ(line["bots"]["dancing"], 0);
}

TEST_F(BotCrowdTest, NoBotsMeansAnEmptyGroup) {
  // Must come before LoadMatch; changing the setting afterwards would not test the crowd built
  // during loading.
  SetBotCount(*app, 0);
  LoadMatch();
  EXPECT_TRUE(Bots().empty());
  ASSERT_NE(app->Find("Enemys"), nullptr);
  // The census component sits on the group itself, so it has to be there and answer zero even
  // without bots.
  EXPECT_EQ(app->Find("Enemys")->GetComponent<BotCensus>()->Count().alive, 0);
}

TEST_F(BotCrowdTest, SeatsForEveryBotOverLandWhileThePlaneIsOverhead) {
  auto island = ShippedIsland(*app);
  std::vector<BotSeat> seats = MakeBotSeats(*island, 99);
  ASSERT_EQ(seats.size(), 99u);
  int overLand = 0;
  const PlaneRoute& r = island->plane;
  for (const BotSeat& s : seats) {
    if (island->IsLand(s.position.x, s.position.z)) ++overLand;
    EXPECT_GT(s.position.y, island->TerrainHeight(s.position.x, s.position.z) + 100);
    // Each jumps while the plane is over the island.
    EXPECT_GE(s.jumpDelay, r.landFrom / r.speed);
    // landFrom and landTo are distances along the route, so dividing by the speed gives seconds.
    // The upper end allows 1.5 seconds beyond the moment the plane leaves land.
    EXPECT_LE(s.jumpDelay, r.landTo / r.speed + 1.5f);
  }
  EXPECT_EQ(overLand, 99);
  EXPECT_TRUE(MakeBotSeats(*island, 0).empty());
}

TEST_F(BotCrowdTest, BotVarietyFollowsItsSeed) {
  // Only the first argument differs between b and c. Just the outfit seed is required to change,
  // since two seeds may well draw the same one of five weapons.
  BotVariety a = DrawBotVariety(7, 3), b = DrawBotVariety(7, 3), c = DrawBotVariety(8, 3);
  EXPECT_EQ(a.weapon, b.weapon);
  EXPECT_EQ(a.shootAccuricy, b.shootAccuricy);
  EXPECT_EQ(a.outfitSeed, b.outfitSeed);
  EXPECT_NE(a.outfitSeed, c.outfitSeed);
  for (unsigned i = 0; i < 200; ++i) {
    BotVariety v = DrawBotVariety(i, 1);
    EXPECT_GE(v.weapon, 0);
    EXPECT_LE(v.weapon, 4);
    EXPECT_GE(v.shootAccuricy, 1.1f);
    EXPECT_LE(v.shootAccuricy, 1.6f);
  }
}

}  // namespace
