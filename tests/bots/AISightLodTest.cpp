// The sight level of detail a crowd's bots use: near the player a bot looks
// every frame; farther away it casts its sight ray less often, holds what the
// last ray saw in between, and its phase keeps it off its neighbours' frames.
#include <gtest/gtest.h>

#include "BotScene.hpp"

namespace isl::test {
namespace {

class AISightLod : public BotFixture {
 protected:
  /// Frames until `bot` no longer sees the player (at most `cap`).
  int FramesUntilLost(AIController& bot, int cap = 40) {
    for (int n = 1; n <= cap; ++n) {
      Step();
      if (!bot.engaging()) return n;
    }
    return cap + 1;
  }
  AIController& LodBot(Vec3 at, float phase) {
    AIController& bot = SpawnBot(at, {0, 0, 1});
    bot.sightMaxInterval = content::kCrowdSightInterval;
    bot.sightPhase = phase;
    bot.set_alerted(true);
    return bot;
  }
};

TEST_F(AISightLod, ANearBotLosesSightOnTheNextFrame) {
  LoadArena({0, 0, 7}, [](Scene& s) { AddBotWall(s, {2, 2, 3.5f}, {2, 4, 2}); });
  KeepPlayerAlive();
  AIController& bot = LodBot({0, 0, 0}, 0.5f);
  Step(3);
  ASSERT_TRUE(bot.engaging());
  MovePlayer({4, 0, 7});  // behind the block
  EXPECT_EQ(FramesUntilLost(bot), 1);
}

TEST_F(AISightLod, FarBotsHoldTheirLastSightForAtMostTheirIntervalAndLookOnDifferentFrames) {
  LoadArena({0, 0, 40}, [](Scene& s) { AddBotWall(s, {6, 2, 20}, {4, 4, 4}); });
  KeepPlayerAlive();
  AIController& a = LodBot({-1, 0, 0}, 0);
  AIController& b = LodBot({1, 0, 0}, 0.5f);
  Step(3);
  ASSERT_TRUE(a.engaging());
  ASSERT_TRUE(b.engaging());
  MovePlayer({12, 0, 40});  // behind the block for both
  int lostA = 0, lostB = 0;
  for (int n = 1; n <= 40 && (!lostA || !lostB); ++n) {
    Step();
    if (!lostA && !a.engaging()) lostA = n;
    if (!lostB && !b.engaging()) lostB = n;
  }
  // About 40 units out: one ray in 0.2 s x 30/40 at most, nine frames at 60 a second.
  ASSERT_GT(lostA, 0);
  ASSERT_GT(lostB, 0);
  EXPECT_LE(lostA, 10);
  EXPECT_LE(lostB, 10);
  EXPECT_NE(lostA, lostB) << "their rays fall on different frames";
  EXPECT_GT(std::max(lostA, lostB), 1) << "a far bot does not look every frame";
  // The held sight kept the pursuit going as a fresh one would.
  EXPECT_TRUE(a.alerted());
  EXPECT_GT(a.pursuitFrames(), 40);
}

TEST_F(AISightLod, WithoutItABotLooksEveryFrameAtAnyDistance) {
  LoadArena({0, 0, 40}, [](Scene& s) { AddBotWall(s, {6, 2, 20}, {4, 4, 4}); });
  KeepPlayerAlive();
  AIController& bot = SpawnBot({1, 0, 0}, {0, 0, 1});
  bot.set_alerted(true);
  Step(3);
  ASSERT_TRUE(bot.engaging());
  MovePlayer({12, 0, 40});
  EXPECT_EQ(FramesUntilLost(bot), 1);
}

}  // namespace
}  // namespace isl::test
