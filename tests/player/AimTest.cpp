#include <gtest/gtest.h>

#include "player/AutoAimTarget.hpp"
#include "player/ControlNames.hpp"
#include "player/PlayerTestSupport.hpp"

using namespace isl;
namespace c = isl::controls;

namespace {

// A stand-in bot: what auto-aim reads of one.
struct FakeBot : Behaviour, AutoAimTarget {
  float health = 100;
  Ref<SceneNode> head;
  float AimHealth() const override { return health; }
  SceneNode* AimHead() const override { return head.get(); }
};

class AimTest : public test::PlayerFixture {
 protected:
  /// A bot at `local` in the main camera's frame at the time of the call.
  FakeBot& BotAtCamera(const std::string& name, Vec3 local, float health = 100) {
    SceneNode* group = app->Find("Enemys");
    if (!group) {
      group = &app->activeScene().CreateNode("Enemys");
      rig.aim->Enemys = group;
    }
    SceneNode& bot = app->activeScene().CreateNode(name, group);
    bot.set_position(app->Find("Main Camera")->TransformPoint(local));
    FakeBot& b = bot.AddComponent<FakeBot>();
    b.health = health;
    SceneNode& head = app->activeScene().CreateNode("Head", &bot);
    head.set_localPosition({0, 1.6f, 0});
    b.head = &head;
    return b;
  }
};

TEST_F(AimTest, AutoAimTakesTheNearestBotInsideTheBoxAndTheFirstOnTies) {
  BuildYard();
  struct Case {
    Vec3 local;
    float health;
    bool candidate;
  };
  const Case cases[] = {
      {{2.9f, 0, 10}, 100, true}, {{3.0f, 0, 10}, 100, false},  {{-2.9f, 0, 10}, 100, true},
      {{0, -3, 10}, 100, true},   {{0, 1.01f, 10}, 100, false}, {{0, 1, 10}, 100, true},
      {{0, 0, -5}, 100, false},   {{0, 0, 10}, -1, false},      {{0, 0, 10}, 0, true},
      {{0, 0, 40}, 100, false},  // beyond 30 from the player
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.local << " health " << k.health);
    FakeBot& b = BotAtCamera("Bot", k.local, k.health);
    EXPECT_EQ(rig.aim->AutoAimChoice() == &b.node(), k.candidate);
    app->activeScene().Destroy(b.node());
    Step();
  }
  // Nearest wins; on equal distances the first under the group.
  FakeBot& far = BotAtCamera("Far", {1, 0, 12});
  FakeBot& first = BotAtCamera("First", {-1, 0, 6});
  FakeBot& second = BotAtCamera("Second", {1, 0, 6});
  (void)far;
  (void)second;
  EXPECT_EQ(rig.aim->AutoAimChoice(), &first.node());
}

TEST_F(AimTest, MoreBotsThanTheListHoldsDoNotOverflowIt) {
  BuildYard();
  for (int i = 0; i < 14; ++i) BotAtCamera("Bot " + std::to_string(i), {0, 0, 20.0f - i});
  // The list is full after ten; the nearest of those ten is chosen.
  SceneNode* choice = rig.aim->AutoAimChoice();
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->name(), "Bot 9");
}

TEST_F(AimTest, AimingOverridesMovesTheCameraAndPullsTheViewToABot) {
  BuildYard();
  BotAtCamera("Bot", {2, 0, 15});
  float h0 = rig.orbit->GetH();
  Hold(c::kAim);
  Run(0.3f);
  EXPECT_TRUE(rig.aim->aimOn());
  EXPECT_TRUE(rig.manager->IsOverriding(rig.aim));
  EXPECT_TRUE(anim().GetBool("Aim"));
  EXPECT_EQ(rig.manager->StateName(), "aim");
  EXPECT_EQ(rig.orbit->targetCamOffsetNow(), rig.aim->aimCamOffset);
  EXPECT_EQ(anim().GetLayerWeight(2), 1);
  EXPECT_GT(rig.orbit->GetH(), h0);  // turned towards the bot on the right
  // Releasing ends the pose at once, the camera returns after 0.3 s, the
  // override 0.05 s later.
  Hold(c::kAim, false);
  Step(2);
  EXPECT_FALSE(rig.aim->aimOn());
  EXPECT_TRUE(rig.manager->IsOverriding(rig.aim));
  Run(0.45f);
  EXPECT_FALSE(rig.manager->IsOverriding(rig.aim));
  EXPECT_EQ(rig.orbit->targetCamOffsetNow(), rig.orbit->camOffset);
  EXPECT_EQ(anim().GetLayerWeight(2), 0);
}

TEST_F(AimTest, PressingAgainWhileThePoseFallsKeepsAiming) {
  BuildYard();
  Hold(c::kAim);
  Run(0.3f);
  Hold(c::kAim, false);
  Step(3);
  Hold(c::kAim);
  Run(0.6f);
  EXPECT_TRUE(rig.aim->aimOn());
  EXPECT_TRUE(rig.manager->IsOverriding(rig.aim));
  EXPECT_EQ(rig.orbit->targetCamOffsetNow(), rig.aim->aimCamOffset);
}

TEST_F(AimTest, AHipShotRaisesThePoseFor50PhysicsStepsAfterTheLastShot) {
  BuildYard();
  rig.aim->Shoot();
  Run(0.3f);
  EXPECT_TRUE(rig.aim->aimOn());
  // Another shot restarts the count.
  rig.aim->Shoot();
  Run(0.9f);  // 45 steps
  EXPECT_TRUE(rig.aim->aimOn());
  Run(0.2f);  // past 50 steps
  EXPECT_FALSE(rig.aim->aimOn());
  EXPECT_EQ(rig.aim->hipFireSteps(), -10);
  // Held aim keeps the pose whatever the timer says.
  Hold(c::kAim);
  Run(0.3f);
  rig.aim->Shoot();
  Run(1.5f);
  EXPECT_TRUE(rig.aim->aimOn());
}

TEST_F(AimTest, AimIsRefusedWhileAJumpHoldsTheLock) {
  BuildYard();
  Tap(c::kJump);
  ASSERT_TRUE(StepUntil([&] { return rig.manager->GetTempLockStatus(); }, 5));
  Hold(c::kAim);
  Run(0.2f);
  EXPECT_FALSE(rig.aim->aimOn());
  EXPECT_FALSE(rig.manager->IsOverriding(rig.aim));
  // The jump still has the steps.
  EXPECT_TRUE(rig.manager->GetTempLockStatus());
}

TEST_F(AimTest, TheShoulderButtonSwapsTheAimSide) {
  BuildYard();
  Hold(c::kAim);
  Run(0.3f);
  rig.aim->aimCamOffset.x = 0.2f;
  float x = rig.aim->aimPivotOffset.x;
  ASSERT_GT(x, 0);
  Tap(c::kAimShoulder);
  EXPECT_EQ(rig.aim->aimPivotOffset.x, -x);
  EXPECT_EQ(rig.aim->aimCamOffset.x, -0.2f);
}

}  // namespace
