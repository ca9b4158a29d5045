// Waking, sight, pursuit and the movement modes of a bot, in a small arena.
#include <gtest/gtest.h>

#include <set>

#include "BotScene.hpp"
#include "content/SoundBank.hpp"
#include "platform/animation/AnimationDriver.hpp"
#include "platform/navigation/NavAgent.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::test {
namespace {

class AIPerception : public BotFixture {};

TEST_F(AIPerception, WakesWithinSeventyAndStaysDormantAtExactlySeventy) {
  LoadArena({100, 0, 0});
  AIController& bot = SpawnBot({0, 0, 0});
  Step();
  // Dormant after start-up: animation off until the player comes near.
  EXPECT_FALSE(bot.animator()->enabled());
  EXPECT_FALSE(bot.detected());

  // Distances are measured from where the bot really stands after its first frame, because the
  // next checks depend on exact limits.
  Vec3 at = bot.node().position();
  MovePlayer(at + Vec3{70, 0, 0});
  Step();
  EXPECT_TRUE(bot.detected());
  EXPECT_TRUE(bot.animator()->enabled());
  EXPECT_TRUE(bot.agent()->enabled());
  EXPECT_FALSE(bot.enableEnemy()) << "set and cleared in the same check at exactly 70";

  MovePlayer(at + Vec3{69.5f, 0, 0});
  Step();
  EXPECT_TRUE(bot.enableEnemy());
  // Being detected ends beyond 70, but the animation driver is not switched off again.
  MovePlayer(at + Vec3{71, 0, 0});
  Step();
  EXPECT_FALSE(bot.detected());
  EXPECT_FALSE(bot.enableEnemy());
  EXPECT_TRUE(bot.animator()->enabled()) << "the driver stays on once woken";
}

TEST_F(AIPerception, WarningShowsWithinFiftyAndWindsDownAfterOneSecond) {
  LoadArena({100, 0, 0});
  AIController& bot = SpawnBot({0, 0, 0});
  MovePlayer(bot.node().position() + Vec3{45, 0, 0});
  Step();
  EXPECT_FALSE(warning->activeSelf()) << "shown from the frame after";
  EXPECT_EQ(Plays(bot.notefy), 1);
  Step();
  EXPECT_TRUE(warning->activeSelf());
  Step(20);
  EXPECT_EQ(Plays(bot.notefy), 1) << "one warning sound per approach";
  MovePlayer(bot.node().position() + Vec3{60, 0, 0});
  // At 60 units the bot is still awake but outside the warning's 50. After 50 frames (0.83 s) the
  // warning is still up, after 70 (1.17 s) it is gone.
  Step(50);
  EXPECT_TRUE(warning->activeSelf());
  Step(20);
  EXPECT_FALSE(warning->activeSelf());
}

TEST_F(AIPerception, ShoutsOnFirstSightAndSeesFromTheNextFrame) {
  LoadArena({0, 0, 30});
  AIController& bot = SpawnBot({0, 0, 0}, {0, 0, 1});
  ASSERT_FALSE(bot.alerted());
  Step();  // wakes: the movement step runs from the next frame
  Step();
  EXPECT_TRUE(bot.alerted());
  EXPECT_FALSE(bot.engaging()) << "the shout frame does not count as seeing";
  EXPECT_EQ(Plays(bot.OyeClip1), 1);
  Step();
  EXPECT_TRUE(bot.engaging());
  // Sight sets the count to 50 and the pursuit step later in the same frame takes one off.
  EXPECT_EQ(bot.pursuitFrames(), 49) << "50, less the pursuit step of the same frame";
  EXPECT_EQ(Plays(bot.OyeClip1), 1);
}

TEST_F(AIPerception, APlayerBehindTheHeadIsNotNoticed) {
  // At 25 units the player is near enough to wake the bot, so the silence is due to the direction
  // alone.
  LoadArena({0, 0, -25});
  AIController& bot = SpawnBot({0, 0, 0}, {0, 0, 1});
  Step(30);
  EXPECT_LT(bot.headForward(), 0);
  EXPECT_FALSE(bot.alerted());
  EXPECT_EQ(Plays(bot.OyeClip1), 0);
}

TEST_F(AIPerception, AlertedForGoodAndPursuesFortyEightFramesAfterLosingSight) {
  // The wall covers x 23 to 27 and z 25 to 29, which leaves the first line of sight free and cuts
  // the one to (30, 32).
  LoadArena({0, 0, 25}, [](Scene& s) { AddBotWall(s, {25, 2, 27}, {4, 4, 4}); });
  AIController& bot = SpawnBot({0, 0, 0}, {0, 0, 1});
  Step(3);
  ASSERT_TRUE(bot.engaging());
  // Behind the wall: out of sight.
  MovePlayer({30, 0, 32});
  Step();
  EXPECT_FALSE(bot.engaging());
  Vec3 last = player->position();
  // The count stood at 49 in the last frame of sight. One frame and these 47 bring it to 1, the
  // last in which the player is followed.
  Step(47);
  EXPECT_EQ(bot.pursuitFrames(), 1);
  EXPECT_LT(Distance(bot.destination(), last), 0.01f);
  // A move after the count has run out must leave the destination where the player was last
  // followed.
  MovePlayer({34, 0, 32});
  Step(3);
  EXPECT_LT(Distance(bot.destination(), last), 0.01f) << "the last position, no longer followed";
  EXPECT_TRUE(bot.alerted());
}

TEST_F(AIPerception, FacesTheSecondCornerAroundAWall) {
  // The wall reaches from x -4 to 8 right across the straight way to the goal at z 14.
  LoadArena({0, 0, -60}, [](Scene& s) { AddBotWall(s, {2, 2, 6}, {12, 4, 1}); });
  AIController& bot = SpawnBot({0, 0, 0}, {0, 0, 1});  // awake, the player behind it
  bot.set_target({0, 0, 14});
  Step(40);
  std::vector<Vec3> c = bot.agent()->corners();
  ASSERT_GE(c.size(), 3u) << "the path bends round the wall";
  Vec3 f = bot.node().forward();
  // Corner 0 is the start of the path, so c[1] is the first bend. Heights are dropped because the
  // bot turns about the vertical axis.
  Vec3 toCorner = (c[1] - bot.node().position());
  toCorner.y = 0;
  Vec3 toGoal = Vec3{0, 0, 14} - bot.node().position();
  toGoal.y = 0;
  // A dot product of 0.97 is an angle of about 14 degrees: the bot must face the bend within that
  // and be further off the goal.
  EXPECT_GT(Dot(f, toCorner.Normalized()), 0.97f);
  EXPECT_LT(Dot(f, toGoal.Normalized()), 0.97f);
  EXPECT_NEAR(bot.node().rotation().EulerAngles().x, 0, 1e-3f) << "yaw only";
}

TEST_F(AIPerception, EngagingSpeedBands) {
  struct Case {
    float d, speed;
  };
  // Up to 5 the bot backs away, up to 10 it stands, then it walks at half speed and at 17 runs.
  // The cases 5 and 10 sit on the edges and belong to the nearer band.
  const Case cases[] = {{4, -1}, {5, -1}, {7, 0}, {10, 0}, {12, 0.5f}, {14, 0.5f}, {17, 1}};
  for (const Case& c : cases) {
    LoadArena({0, 0, c.d});
    AIController& bot = SpawnBot({0, 0, 0}, {0, 0, 1});
    bot.set_alerted(true);
    Vec3 at = bot.node().position();
    // The player is placed again from the bot's real position, as a small shift at spawning would
    // tip the edge cases into the next band.
    MovePlayer(at + Vec3{0, 0, c.d});
    bot.set_target(player->position());
    Step();
    ASSERT_TRUE(bot.enableEnemy());
    Step();
    ASSERT_TRUE(bot.engaging()) << c.d;
    EXPECT_FLOAT_EQ(bot.desiredSpeed(), c.speed) << "at " << c.d;
    EXPECT_EQ(bot.animator()->GetBool("Aim"), true) << c.d;
  }
}

TEST_F(AIPerception, RunsOutOfAmmunitionOnceAndSidestepsOnlyLeftOrNot) {
  LoadArena({0, 0, 25});
  AIController& bot = SpawnBot({0, 0, 0}, {0, 0, 1});
  bot.bullets = 0;
  bot.Mag = 0;
  bot.set_alerted(true);
  Step(2);
  // The reserve drops from 0 to -1 once the out-of-ammunition sound has played, and it stays
  // there, so the sound is not repeated.
  EXPECT_EQ(bot.bullets, -1);
  EXPECT_EQ(Plays(bot.notefy), 2) << "the warning, then the out-of-ammunition sound";
  EXPECT_FALSE(bot.animator()->GetBool("Aim"));
  std::set<float> jitter;
  for (int i = 0; i < 120; ++i) {
    PlayerFires();
    Step();
    jitter.insert(bot.desiredStrafe());
  }
  // The whole set is compared: both values must turn up within 120 frames, and a step to the right
  // must not.
  EXPECT_EQ(jitter, (std::set<float>{-1, 0}));
  EXPECT_EQ(Plays(bot.notefy), 2);
  EXPECT_EQ(bot.bullets, -1);
}

TEST_F(AIPerception, SearchingZeroesTheStrafeRange) {
  LoadArena({0, 0, 25}, [](Scene& s) { AddBotWall(s, {0, 2, 10}, {8, 4, 1}); });
  AIController& bot = SpawnBot({0, 0, 0}, {0, 0, 1});
  bot.set_alerted(true);
  // The wall hides the player and the target lies behind the bot, so it hunts without sight.
  bot.set_target({10, 0, -20});
  Step(2);
  EXPECT_FALSE(bot.engaging());
  EXPECT_EQ(bot.sideSpeed, 0);
  EXPECT_GE(bot.desiredSpeed(), 1) << "an alerted bot runs while hunting";
}

TEST_F(AIPerception, HearsTheShotsOfAPlayerWithinTwenty) {
  // The player is behind the bot and within 20, so it goes unnoticed for three frames until it
  // fires.
  LoadArena({0, 0, -15});
  AIController& bot = SpawnBot({0, 0, 0}, {0, 0, 1});
  Step(3);
  ASSERT_FALSE(bot.alerted());
  PlayerFires();
  Step();
  EXPECT_TRUE(bot.alerted());
  EXPECT_LT(Distance(bot.destination(), player->position()), 0.01f);
}

TEST_F(AIPerception, RoamsTowardsItsTargetAtWalkingPaceAndLooksAroundOnArrival) {
  // At 60 units behind, the player keeps the bot awake without being seen or heard.
  LoadArena({0, 0, -60});
  AIController& bot = SpawnBot({0, 0, 0}, {0, 0, 1});
  bot.set_target({0, 0, 8});
  Step(2);
  EXPECT_FLOAT_EQ(bot.desiredSpeed(), 0.2f);
  // The way is given up to 30 s, as walking pace is slow; reaching 2 units counts as arrival.
  ASSERT_TRUE(StepUntil([&] { return bot.targetDistance() <= 2; }, 60 * 30));
  Step(12);
  EXPECT_TRUE(bot.animator()->IsInState(0, "Looking Around"));
  ASSERT_TRUE(StepUntil([&] { return !bot.animator()->IsInState(0, "Looking Around"); }, 400));
  Step(2);
  EXPECT_LT(Distance(bot.destination(), player->position()), 60.5f) << "heads near the player";
  // Once it has looked around, the bot must have picked a new destination and not the one it just
  // reached.
  EXPECT_GT(Distance(bot.destination(), Vec3{0, 0, 8}), 0.5f);
}

}  // namespace
}  // namespace isl::test
