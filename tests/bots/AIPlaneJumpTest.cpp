// The bot's drop: hidden at its seat, visible under the canopy after its
// delay, landing, snap and hand-over.
#include <gtest/gtest.h>

#include "BotScene.hpp"
#include "bots/AIPlaneJump.hpp"
#include "platform/animation/AnimationDriver.hpp"
#include "platform/navigation/NavAgent.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::test {
namespace {

// Each test loads an arena before it drops a bot, because DropBot() builds into the active scene
// and hands on the effects and warning that LoadArena() sets.
class AIPlaneJumpTest : public BotFixture {
 protected:
  struct Dropped {
    AIController* ai;
    AIPlaneJump* drop;
    SceneNode* model;
    SceneNode* chute;
    NavAgent* agent;
    AnimationDriver* anim;
  };
  // Builds a bot with its drop and gathers the parts the tests watch. The build position is the
  // origin while the seat is elsewhere, so a bot later found at the seat was put there by the
  // drop. No frame is stepped here: the caller's first Step() is the bot's first.
  Dropped DropBot(Vec3 seatAt, float delay) {
    Scene& s = app->activeScene();
    SceneNode& seat = s.CreateNode("Seat");
    seat.set_position(seatAt);
    content::BotBuild b;
    b.name = "Bot" + std::to_string(bots++);
    b.position = {0, 0, 0};
    b.variety.jumpDelay = delay;
    b.effects = effects;
    b.warning = warning;
    b.withDrop = true;
    b.seat = &seat;
    b.plane = plane;
    SceneNode& n = content::BuildBot(s, b);
    AIPlaneJump* drop = n.GetComponent<AIPlaneJump>();
    return {n.GetComponent<AIController>(),
            drop,
            drop->aiModel.get(),
            drop->parachuteModel.get(),
            n.GetComponent<NavAgent>(),
            drop->aiAnim.get()};
  }
  // Stays null unless a test makes a plane while its arena loads, so it has to be set before
  // DropBot() copies it into the build.
  SceneNode* plane = nullptr;
};

TEST_F(AIPlaneJumpTest, WaitsHiddenThenOpensTurnedAroundLandsAndHandsOver) {
  LoadArena({0, 0, -150}, [this](Scene& s) {
    plane = &s.CreateNode("Plane");
    // East differs from both the default heading and the half turn that follows, so each check of
    // the bot's forward can pass for one reason only.
    plane->set_rotation(Quat::LookRotation({1, 0, 0}));  // flying east
  });
  Dropped d = DropBot({5, 20, 5}, 2.5f);
  Step();
  EXPECT_FALSE(d.model->activeSelf());
  EXPECT_FALSE(d.chute->activeSelf());
  EXPECT_FALSE(d.ai->enabled());
  EXPECT_FALSE(d.agent->enabled());
  EXPECT_LT(Distance(d.ai->node().position(), {5, 20, 5}), 1e-4f);
  EXPECT_GT(Dot(d.ai->node().forward(), {1, 0, 0}), 0.999f) << "the plane's heading";
  // With the first step this makes 1 + 143 = 144 frames, 2.4 s at 60 a second, just short of the
  // delay.
  Step(int(2.4f * 60) - 1);
  EXPECT_FALSE(d.model->activeSelf());
  EXPECT_LT(Distance(d.ai->node().position(), {5, 20, 5}), 1e-4f) << "frozen at the seat";
  // Frame 152 is about 2.53 s, just past the 150 frames of the delay.
  Step(8);
  EXPECT_TRUE(d.model->activeSelf()) << "visible at 2.5 s";
  EXPECT_TRUE(d.chute->activeSelf());
  EXPECT_GT(Dot(d.ai->node().forward(), {-1, 0, 0}), 0.999f) << "turned 180";
  // During a cross-fade the target is still the next state, so either answer means the canopy
  // animation has begun.
  EXPECT_TRUE(d.anim->IsInState(0, "AS_Air_OpenParachute") ||
              d.anim->GetNextStateInfo(0).IsName("AS_Air_OpenParachute"));
  Step(30);
  EXPECT_LT(d.ai->node().position().y, 19.5f) << "sinking";

  ASSERT_TRUE(StepUntil([&] { return d.drop->hasLandedYet(); }, 60 * 20));
  EXPECT_FALSE(d.chute->activeSelf());
  EXPECT_NEAR(d.ai->node().position().y, 0, 0.05f) << "snapped onto the ground";
  // Landing and hand-over are separate moments: the controller stays off at touchdown and gets up
  // to 40 frames to come on.
  EXPECT_FALSE(d.ai->enabled());
  ASSERT_TRUE(StepUntil([&] { return d.ai->enabled(); }, 40));
  EXPECT_TRUE(d.agent->enabled());
  Vec3 off = d.agent->destination() - d.ai->node().position();
  // The first walk's offset runs from -12 to 11 on each axis; 0.05 allows for rounding and small
  // movement.
  EXPECT_GE(off.x, -12.05f);
  EXPECT_LE(off.x, 11.05f);
  EXPECT_GE(off.z, -12.05f);
  EXPECT_LE(off.z, 11.05f);
  EXPECT_EQ(d.ai->tar.get(), player);
}

TEST_F(AIPlaneJumpTest, FirstWalksStayWithinTwelveAndNeverPlusTwelve) {
  LoadArena({0, 0, -150});
  std::vector<Dropped> drops;
  // Six columns and four rows, 8 apart: bot 7 gets x = 8 - 20 = -12 and z = 8 - 12 = -4. Many bots
  // give many random offsets to check.
  for (int i = 0; i < 24; ++i)
    drops.push_back(DropBot({float(i % 6) * 8 - 20, 3, float(i / 6) * 8 - 12}, 0.1f));
  Step(3 * 60);
  for (const Dropped& d : drops) {
    ASSERT_TRUE(d.drop->hasLandedYet());
    ASSERT_TRUE(d.ai->enabled());
    Vec3 off = d.agent->destination() - d.ai->node().position();
    // The agent has walked a little since: the offsets were whole numbers.
    EXPECT_GT(off.x, -13.5f);
    EXPECT_LT(off.x, 12.5f);
    EXPECT_GT(off.z, -13.5f);
    EXPECT_LT(off.z, 12.5f);
  }
}

TEST_F(AIPlaneJumpTest, DamageDuringTheDropCannotStartTheDeath) {
  LoadArena({0, 0, 10});
  Dropped d = DropBot({0, 12, 0}, 0.2f);
  // Half a second is past the 0.2 s delay, so the hit meets a bot already under its canopy.
  Step(30);
  d.ai->TakeDamage({0, 5, 0}, {0, 0, 1}, 150);
  EXPECT_LT(d.ai->HEALTH, 0);
  EXPECT_EQ(d.anim->GetInteger("die"), 0);
  ASSERT_TRUE(StepUntil([&] { return d.ai->enabled(); }, 60 * 10));
  Step(2);  // its start-up runs on its first active frame
  // Health is already below zero, so a single point is enough to start the death once the
  // controller is active.
  d.ai->TakeDamage({0, 5, 0}, {0, 0, 1}, 1);
  EXPECT_NE(d.anim->GetInteger("die"), 0) << "the first hit after the hand-over";
}

}  // namespace
}  // namespace isl::test
