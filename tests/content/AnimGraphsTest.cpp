// The player's and the bot's animation graphs: every name gameplay uses, and
// the sequences gameplay relies on (climbs, reloads, healing, the plane drop,
// jumps, deaths, the look-around, the shooting layers).
#include <gtest/gtest.h>

#include "../animation/AnimTestSupport.hpp"
#include "content/AnimGraphs.hpp"

namespace isl::test {
namespace {

// Checks the two graphs first as data and then in motion. The data tests validate each graph and
// look up its parameters, layers and states by name. The fixtures then put a graph on a character,
// set parameters as gameplay would and step frames until a named state is reached within a limit.
// A recorder counts the operations the graph raises, and some tests replace one to play gameplay's
// answer, such as clearing a flag. Layers are addressed by index, so their order is part of what
// is checked.
struct ParamCase {
  const char* name;
  ParamKind kind;
};

// The count catches parameters that are missing from the list, and the loop catches wrong names
// and kinds. The count does not stop the helper, so a mismatch still goes on to name the parameter
// at fault.
void ExpectParams(const AnimationGraph& g, std::initializer_list<ParamCase> want) {
  EXPECT_EQ(g.params.size(), want.size());
  for (const ParamCase& p : want) {
    auto it = std::find_if(g.params.begin(), g.params.end(),
                           [&](const ParamDef& d) { return d.name == p.name; });
    // Must stop here, as the next line dereferences the iterator.
    ASSERT_NE(it, g.params.end()) << p.name;
    EXPECT_EQ(it->kind, p.kind) << p.name;
  }
}

// Returns a pointer into the graph, valid only while the graph lives and its states stay put. A
// layer past the end or an unknown name gives null; layer must not be negative.
const StateDef* State(const AnimationGraph& g, int layer, const std::string& name) {
  if (layer >= static_cast<int>(g.layers.size())) return nullptr;
  for (const StateDef& s : g.layers[layer].states)
    if (s.name == name) return &s;
  return nullptr;
}

TEST(AnimGraphs, ThePlayerGraphHasEveryParameterGameplayUses) {
  auto g = content::PlayerAnimGraph();
  // An empty string means valid; otherwise the failure prints the text Validate returned.
  EXPECT_EQ(g->Validate(), "");
  using K = ParamKind;
  ExpectParams(*g, {{"H", K::Float},
                    {"V", K::Float},
                    {"Speed", K::Float},
                    {"GHeight", K::Float},
                    {"pos", K::Float},
                    {"Grounded", K::Bool},
                    {"Jump", K::Bool},
                    {"Crouch", K::Bool},
                    {"Aim", K::Bool},
                    {"Corner", K::Bool},
                    {"Cover", K::Bool},
                    {"BlockedAim", K::Bool},
                    {"Reload", K::Bool},
                    {"Die", K::Bool},
                    {"IsPlaneJump", K::Bool},
                    {"climber", K::Int},
                    {"Weapon", K::Int},
                    {"Shooting", K::Trigger},
                    {"ChangeWeapon", K::Trigger},
                    {"Pickup", K::Trigger},
                    {"heal", K::Trigger},
                    {"OpenPara", K::Trigger}});
  // Fatal, because the lines below index layers directly.
  ASSERT_EQ(g->layers.size(), 6u) << "the base layer and layers 1 to 5";
  for (const char* s : {"Locomotion", "Fall", "CrouchLoco", "Healing", "JumpLanding",
                        "Air_FreeFalling", "AS_Air_OpenParachute"})
    EXPECT_NE(State(*g, 0, s), nullptr) << s;
  int climbs = 0;
  // Counts by tag, each match adding 1. The climb test relies on this tag, not on state names, to
  // follow all three climber values.
  for (const StateDef& s : g->layers[0].states) climbs += s.tag == "Climb";
  EXPECT_EQ(climbs, 3);
  EXPECT_NE(State(*g, 4, "rifle_aim"), nullptr);
  EXPECT_NE(State(*g, 4, "rifle_shot"), nullptr);
  EXPECT_TRUE(g->layers[2].ikPass) << "the aim layer runs the IK pass";
}

TEST(AnimGraphs, TheBotGraphHasEveryParameterGameplayUses) {
  auto g = content::BotAnimGraph();
  EXPECT_EQ(g->Validate(), "");
  using K = ParamKind;
  ExpectParams(*g, {{"Speed", K::Float},
                    {"V", K::Float},
                    {"H", K::Float},
                    {"Aim", K::Bool},
                    {"Crouch", K::Bool},
                    {"Jump", K::Bool},
                    {"Reload", K::Bool},
                    {"Weapon", K::Int},
                    {"look", K::Int},
                    {"die", K::Int},
                    {"ChangeWeapon", K::Trigger}});
  ASSERT_EQ(g->layers.size(), 3u);
  for (const char* s : {"Locomotion", "Looking Around", "JumpLanding", "AS_Air_OpenParachute",
                        "Dance", "Dying Backwards", "Dying Forwards"})
    EXPECT_NE(State(*g, 0, s), nullptr) << s;
  int shooting = 0;
  // With a single tagged state on this layer, the tag alone tells shooting from reloading.
  for (const StateDef& s : g->layers[2].states) shooting += s.tag == "Shooting";
  EXPECT_EQ(shooting, 1);
}

class PlayerGraphTest : public AppFixture {
 protected:
  Character c;
  void SetUp() override {
    LoadScene([&](Scene& s) {
      c = MakeCharacter(s, content::PlayerAnimGraph(),
                        {"climb", "finish", "EndReloadWeapon", "addHealth"}, true);
    });
    // One frame passes before a test body sets any parameter.
    Step(1);
  }
  AnimationDriver& d() { return *c.driver; }
  // An operation that was not raised reads as 0.
  int Calls(const std::string& op) { return c.recorder->calls[op]; }
};

// Takes the parameter from WithParamInterface because AppFixture is already a test fixture;
// TestWithParam would bring in a second ::testing::Test base.
class ClimbTest : public PlayerGraphTest, public ::testing::WithParamInterface<int> {};

TEST_P(ClimbTest, AClimbRaisesClimbAndFinishAndCarriesPosFromZeroToOne) {
  int climber = GetParam();
  d().SetInteger("climber", climber);
  // As the locomotion does: "climber" goes back to 0 once the climb has begun.
  float atClimb = -1;
  // This replaces the recorder's own operation, so it has to do the counting itself. pos is read
  // at the moment of the call; atClimb starts at -1, so a climb that is never raised fails the
  // check against 0.
  c.recorder->DefineOperation("climb", [&](const OpArg&) {
    ++c.recorder->calls["climb"];
    atClimb = d().GetFloat("pos");
    d().SetInteger("climber", 0);
  });
  ASSERT_TRUE(StepUntil([&] { return d().IsInTag(0, "Climb"); }, 10));
  float last = -1;
  bool finishedAtOne = false;
  c.recorder->DefineOperation("finish", [&](const OpArg&) {
    ++c.recorder->calls["finish"];
    // Read inside the operation, because pos at the end of the climb would not show what it was
    // when finish was raised. The margin below 1 allows for float rounding.
    finishedAtOne = d().GetFloat("pos") >= 0.999f;
  });
  while (d().IsInTag(0, "Climb")) {
    Step(1);
    float p = d().GetFloat("pos");
    // last starts at -1, so a first reading of 0 passes. From then on pos may hold still but not
    // go back.
    EXPECT_GE(p, last);
    last = p;
    // Stops a climb that never ends. The limit is on the app's total frame count, not on the turns
    // of this loop.
    ASSERT_LT(app->time().frameCount(), 400);
  }
  EXPECT_FLOAT_EQ(atClimb, 0) << "the climb starts where the character stands";
  EXPECT_FLOAT_EQ(d().GetFloat("pos"), 1);
  EXPECT_EQ(Calls("climb"), 1);
  EXPECT_EQ(Calls("finish"), 1);
  EXPECT_TRUE(finishedAtOne) << "the body is over the obstacle when the climb hands it back";
  // Leaves time for a second climb to show itself before the count is checked again.
  Step(10);
  EXPECT_TRUE(d().IsInState(0, "Locomotion"));
  EXPECT_EQ(Calls("climb"), 1) << "no second climb";
}

INSTANTIATE_TEST_SUITE_P(Heights, ClimbTest, ::testing::Values(1, 2, 3));

TEST_F(PlayerGraphTest, TheReloadEndsWithEndReloadWeaponOnce) {
  d().SetInteger("Weapon", 2);
  d().SetBool("Reload", true);
  // Set before the first step, so it is in place when the reload ends. Clearing Reload is
  // gameplay's part; the graph only reports the end.
  c.recorder->DefineOperation("EndReloadWeapon", [&](const OpArg&) {
    ++c.recorder->calls["EndReloadWeapon"];
    d().SetBool("Reload", false);
  });
  // The reload is sampled three times: at 60 steps it is still playing with no call, by 130 the
  // call has come once, and by 190 the layer is idle with the count still at 1.
  Step(60);
  EXPECT_TRUE(d().IsInState(3, "Reload"));
  EXPECT_EQ(Calls("EndReloadWeapon"), 0);
  Step(70);
  EXPECT_EQ(Calls("EndReloadWeapon"), 1);
  Step(60);
  EXPECT_TRUE(d().IsInState(3, "Reload Idle"));
  EXPECT_EQ(Calls("EndReloadWeapon"), 1);
}

TEST_F(PlayerGraphTest, HealingRaisesAddHealthOncePerUse) {
  // Calls add up across the loop, so the expected count equals the number of the use. The second
  // round shows that healing can start again.
  for (int use = 1; use <= 2; ++use) {
    d().SetTrigger("heal");
    ASSERT_TRUE(StepUntil([&] { return d().IsInState(0, "Healing"); }, 10));
    // Entering the state used up the trigger; left set, it could start another heal.
    EXPECT_FALSE(d().GetTrigger("heal"));
    ASSERT_TRUE(StepUntil([&] { return !d().IsInState(0, "Healing"); }, 400));
    EXPECT_EQ(Calls("addHealth"), use);
    Step(10);
    EXPECT_TRUE(d().IsInState(0, "Locomotion"));
  }
}

TEST_F(PlayerGraphTest, ThePlaneDropFallsOpensTheParachuteAndLands) {
  d().SetBool("IsPlaneJump", true);
  ASSERT_TRUE(StepUntil([&] { return d().IsInState(0, "Air_FreeFalling"); }, 10));
  // The drop fires the trigger and plays the state at once.
  d().SetTrigger("OpenPara");
  d().Play("AS_Air_OpenParachute");
  // Both the trigger and the direct Play asked for this state, and 30 steps later it must still be
  // playing.
  Step(30);
  EXPECT_TRUE(d().IsInState(0, "AS_Air_OpenParachute"));
  // Landing is forced with a cross-fade after the plane flag is cleared. From there the graph
  // reaches Locomotion by itself, with no further parameter set.
  d().SetBool("IsPlaneJump", false);
  d().CrossFade("JumpLanding", 0.05f);
  ASSERT_TRUE(StepUntil([&] { return d().IsInState(0, "JumpLanding"); }, 10));
  ASSERT_TRUE(StepUntil([&] { return d().IsInState(0, "Locomotion"); }, 60));
}

TEST_F(PlayerGraphTest, AJumpFallsWhenHighAndLandsOnTheGround) {
  d().SetBool("Jump", true);
  ASSERT_TRUE(StepUntil([&] { return d().IsInState(0, "Jump"); }, 10));
  // The fall needs the character off the ground and high up, here at a height of 3.
  d().SetBool("Grounded", false);
  d().SetFloat("GHeight", 3);
  ASSERT_TRUE(StepUntil([&] { return d().IsInState(0, "Fall"); }, 90));
  d().SetBool("Jump", false);
  d().SetBool("Grounded", true);
  ASSERT_TRUE(StepUntil([&] { return d().IsInState(0, "JumpLanding"); }, 10));
  ASSERT_TRUE(StepUntil([&] { return d().IsInState(0, "Locomotion"); }, 60));
  // Walking off a ledge falls too.
  d().SetBool("Grounded", false);
  // GHeight is still 3 from the jump above, so losing the ground is enough, without Jump.
  ASSERT_TRUE(StepUntil([&] { return d().IsInState(0, "Fall"); }, 10));
}

TEST_F(PlayerGraphTest, CrouchAndDeath) {
  d().SetBool("Crouch", true);
  ASSERT_TRUE(StepUntil([&] { return d().IsInState(0, "CrouchLoco"); }, 10));
  d().SetBool("Die", true);
  ASSERT_TRUE(StepUntil([&] { return d().IsInState(0, "Death"); }, 10));
  // Standing up and healing both work from other states, so they are tried here to show that death
  // ignores them for 120 steps.
  d().SetBool("Crouch", false);
  d().SetTrigger("heal");
  Step(120);
  EXPECT_TRUE(d().IsInState(0, "Death")) << "nothing leaves death";
}

TEST_F(PlayerGraphTest, ShotsPlayRifleShotOnLayerFourForEveryWeapon) {
  for (int weapon : {2, 1}) {
    d().SetInteger("Weapon", weapon);
    d().SetBool("Aim", true);
    Step(20);
    // Compares two booleans: weapon 2 must be in rifle_aim and weapon 1 must not, yet the trigger
    // takes both to rifle_shot.
    EXPECT_EQ(d().IsInState(4, "rifle_aim"), weapon == 2);
    d().SetTrigger("Shooting");
    ASSERT_TRUE(StepUntil([&] { return d().IsInState(4, "rifle_shot"); }, 10));
    // Dropping the aim brings the layer back to rifle_idle, so the next weapon starts from the
    // same state.
    d().SetBool("Aim", false);
    ASSERT_TRUE(StepUntil([&] { return d().IsInState(4, "rifle_idle"); }, 60));
  }
}

TEST_F(PlayerGraphTest, ChangingAndPickingUpPlayOnTheWeaponLayer) {
  d().SetInteger("Weapon", 2);
  Step(20);
  EXPECT_TRUE(d().IsInState(1, "Rifle Hold"));
  d().SetTrigger("Pickup");
  ASSERT_TRUE(StepUntil([&] { return d().IsInState(1, "Pickup"); }, 10));
  // Weapon is still 2, so the pickup ends in the rifle hold.
  ASSERT_TRUE(StepUntil([&] { return d().IsInState(1, "Rifle Hold"); }, 90));
  d().SetTrigger("ChangeWeapon");
  // Set in the same frame as the trigger: the change animation plays first, and the new value 0
  // then decides that it ends in Unarmed.
  d().SetInteger("Weapon", 0);
  ASSERT_TRUE(StepUntil([&] { return d().IsInState(1, "Change Weapon"); }, 10));
  ASSERT_TRUE(StepUntil([&] { return d().IsInState(1, "Unarmed"); }, 90));
}

class BotGraphTest : public AppFixture {
 protected:
  Character c;
  void SetUp() override {
    LoadScene([&](Scene& s) {
      c = MakeCharacter(s, content::BotAnimGraph(), {"EndReloadWeapon"}, true);
    });
    Step(1);
  }
  AnimationDriver& d() { return *c.driver; }
};

TEST_F(BotGraphTest, LookOneLooksAroundAndReturnsToLocomotion) {
  d().SetInteger("look", 1);
  ASSERT_TRUE(StepUntil([&] { return d().IsInState(0, "Looking Around"); }, 20));
  d().SetInteger("look", 2);  // as the bot does once the look-around plays
  ASSERT_TRUE(StepUntil([&] { return d().IsInState(0, "Locomotion"); }, 300));
  // Keeps stepping with look still at 2, so a restart would have time to show.
  Step(30);
  EXPECT_TRUE(d().IsInState(0, "Locomotion")) << "look 2 does not restart it";
}

TEST_F(BotGraphTest, TheTwoDeathsAreChosenByDie) {
  for (int die : {1, 2}) {
    // Puts the bot back on its feet and clears die before each case; otherwise the second would
    // begin in the first one's death state.
    d().Play("Locomotion", 0);
    d().SetInteger("die", 0);
    Step(2);
    d().SetInteger("die", die);
    const char* want = die == 1 ? "Dying Backwards" : "Dying Forwards";
    ASSERT_TRUE(StepUntil([&] { return d().IsInState(0, want); }, 20)) << die;
  }
}

TEST_F(BotGraphTest, AimingIsTaggedShootingOnLayerTwoAndReloadingIsNot) {
  d().SetInteger("Weapon", 2);
  d().SetBool("Aim", true);
  ASSERT_TRUE(StepUntil([&] { return d().IsInTag(2, "Shooting"); }, 20));
  d().SetBool("Reload", true);
  // Defined after Reload is set but before the next step, so it is ready before the graph can
  // raise the operation.
  c.recorder->DefineOperation("EndReloadWeapon", [&](const OpArg&) {
    ++c.recorder->calls["EndReloadWeapon"];
    d().SetBool("Reload", false);
  });
  ASSERT_TRUE(StepUntil([&] { return d().IsInState(2, "Reload"); }, 20));
  EXPECT_FALSE(d().IsInTag(2, "Shooting"));
  // Aim was never cleared, so once the operation resets Reload the layer returns to its shooting
  // state unprompted.
  ASSERT_TRUE(StepUntil([&] { return d().IsInTag(2, "Shooting"); }, 300));
  EXPECT_EQ(c.recorder->calls["EndReloadWeapon"], 1);
}

TEST_F(BotGraphTest, TheDanceLoopsUntilTheMatchEnds) {
  d().CrossFade("Dance", 0.1f);
  d().SetInteger("Weapon", 0);
  // No parameter changes during these 600 steps, so a dance that played once and left would be
  // caught. Layer 1 settles on Unarmed separately, from Weapon 0.
  Step(600);
  EXPECT_TRUE(d().IsInState(0, "Dance"));
  EXPECT_TRUE(d().IsInState(1, "Unarmed"));
}

}  // namespace
}  // namespace isl::test
