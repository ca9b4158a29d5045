// The state machine: parameters, triggers, conditions, exit times, Play and
// CrossFade, per-layer queries, layer weights, the enabled flag and time scale.
#include <gtest/gtest.h>

#include "AnimTestSupport.hpp"
#include "content/HumanPoses.hpp"

namespace isl::test {
namespace {

// Length of one frame taken by Step(1), used to turn frame counts into normalized time.
constexpr float kDt = 1.0f / 60.0f;

// Layer 0: Idle -> Go (trigger "Go" and bool "Ready"), Idle -> Far ("X" > 2),
// A -> B at exit time 0.75 (looping A of 1 s). Layer 1: Rest, Alert (tag "Alert").
std::shared_ptr<const AnimationGraph> TestGraph() {
  auto g = std::make_shared<AnimationGraph>();
  g->Trigger("Go").Bool("Ready").Float("X").Int("N").Bool("Flag");
  LayerDef& base = g->AddLayer("Base");
  // Each returned reference is finished with before the next AddState call, so nothing here relies
  // on it staying valid while the layer grows.
  StateDef& idle = AddState(base, "Idle", content::HumanPose("Idle"), 1);
  idle.tag = "Calm";
  // The last argument is the fade length. With 0 the switch is complete in the frame that fires
  // it, so tests can check the new state after a single step.
  idle.transitions = {Go("Moving", {IfTrue("Go"), IfTrue("Ready")}, 0)};
  StateDef& moving = AddState(base, "Moving", content::HumanPose("Locomotion"), 1);
  moving.transitions = {Go("Idle", {IfFalse("Ready")}, 0)};
  StateDef& a = AddState(base, "A", content::HumanPose("Idle"), 1);
  // Exit time is a fraction of the state, here 0.75 s of a 1 s state. The condition list is empty,
  // so time alone decides.
  a.transitions = {GoAt("B", 0.75f, {}, 0)};
  // Two seconds long, so one frame moves its normalized time by only kDt / 2.
  AddState(base, "B", content::HumanPose("Idle"), 2, false);
  LayerDef& upper = g->AddLayer("Upper", 0.5f, BodyMask::UpperBody);
  AddState(upper, "Rest", content::HumanPose("Empty")).transitions = {
      Go("Alert", {IfTrue("Flag")}, 0)};
  // State name and tag are the same word on purpose of the per-layer queries, where both hashes
  // are compared with that of "Alert".
  AddState(upper, "Alert", content::HumanPose("AimRifle")).tag = "Alert";
  return g;
}

// No frame is stepped in SetUp, so each test starts with the machine in Idle, the first state
// added to the base layer.
class StateMachineTest : public AppFixture {
 protected:
  Character c;
  void SetUp() override {
    LoadScene([&](Scene& s) { c = MakeCharacter(s, TestGraph()); });
  }
  AnimationDriver& d() { return *c.driver; }
};

TEST_F(StateMachineTest, TriggerStaysSetUntilATransitionConsumesIt) {
  d().SetTrigger("Go");
  Step(10);
  // "Ready" is false: the transition cannot fire, the trigger waits.
  EXPECT_TRUE(d().GetTrigger("Go"));
  EXPECT_TRUE(d().IsInState(0, "Idle"));
  // Now both conditions hold, and the trigger set ten frames ago is still there to be used.
  d().SetBool("Ready", true);
  Step(1);
  EXPECT_TRUE(d().IsInState(0, "Moving"));
  EXPECT_FALSE(d().GetTrigger("Go")) << "the firing transition consumes the trigger";
  // Back to Idle: without a new trigger the machine stays there.
  d().SetBool("Ready", false);
  // Moving returns to Idle as soon as "Ready" is false. Setting it true again afterwards leaves
  // the used-up trigger as the only thing missing.
  Step(1);
  d().SetBool("Ready", true);
  Step(5);
  EXPECT_TRUE(d().IsInState(0, "Idle"));
  // The trigger is already used up, so this checks that resetting an unset trigger leaves it
  // unset.
  d().ResetTrigger("Go");
  EXPECT_FALSE(d().GetTrigger("Go"));
}

struct ConditionCase {
  ConditionMode mode;
  float threshold;
  bool isInt;
  // Carries all three parameter types: for a bool anything but 0 is true, and for an int it is
  // cast.
  float value;
  bool fires;
};

class ConditionTest : public AppFixture, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(ConditionTest, FiresExactlyWhenTheConditionHolds) {
  const ConditionCase& k = GetParam();
  auto g = std::make_shared<AnimationGraph>();
  g->Float("F").Int("I").Bool("B");
  LayerDef& l = g->AddLayer("Base");
  // If and IfNot use the bool and ignore isInt. For the other modes isInt picks between "I" and
  // "F", so Equals with isInt true tests "I".
  std::string param = k.mode == ConditionMode::If || k.mode == ConditionMode::IfNot ? "B"
                      : k.isInt                                                     ? "I"
                                                                                    : "F";
  AddState(l, "From", content::HumanPose("Idle")).transitions = {
      Go("To", {{param, k.mode, k.threshold}}, 0)};
  AddState(l, "To", content::HumanPose("Idle"));
  Character c;
  LoadScene([&](Scene& s) { c = MakeCharacter(s, g); });
  if (param == "B")
    c.driver->SetBool("B", k.value != 0);
  else if (param == "I")
    c.driver->SetInteger("I", static_cast<int>(k.value));
  else
    c.driver->SetFloat("F", k.value);
  Step(2);
  EXPECT_EQ(c.driver->IsInState(0, "To"), k.fires);
}

// The rows where value equals threshold pin down strict comparison: Greater 0.6 does not fire at
// 0.6, and Less -0.5 does not fire at -0.5.
INSTANTIATE_TEST_SUITE_P(
    Modes, ConditionTest,
    ::testing::Values(ConditionCase{ConditionMode::If, 0, false, 1, true},
                      ConditionCase{ConditionMode::If, 0, false, 0, false},
                      ConditionCase{ConditionMode::IfNot, 0, false, 0, true},
                      ConditionCase{ConditionMode::IfNot, 0, false, 1, false},
                      ConditionCase{ConditionMode::Greater, 0.6f, false, 0.61f, true},
                      ConditionCase{ConditionMode::Greater, 0.6f, false, 0.6f, false},
                      ConditionCase{ConditionMode::Less, -0.5f, false, -0.6f, true},
                      ConditionCase{ConditionMode::Less, -0.5f, false, -0.5f, false},
                      ConditionCase{ConditionMode::Equals, 2, true, 2, true},
                      ConditionCase{ConditionMode::Equals, 2, true, 3, false},
                      ConditionCase{ConditionMode::NotEqual, 2, true, 0, true},
                      ConditionCase{ConditionMode::NotEqual, 2, true, 2, false}));

TEST_F(StateMachineTest, AllConditionsOfATransitionMustHold) {
  // The counterpart of the trigger test: there "Go" was set without "Ready", here "Ready" without
  // "Go".
  d().SetBool("Ready", true);
  Step(3);
  EXPECT_TRUE(d().IsInState(0, "Idle")) << "Ready alone is not enough";
}

TEST_F(StateMachineTest, ExitTimeHoldsTheTransitionUntilThatPointOfTheState) {
  d().Play("A", 0);
  // -1 means that A has not been left yet. It ends the loop's search and makes the assertion below
  // fail if the transition never fires.
  float reached = -1;
  // 120 frames cover two loops of A, so a transition that never fires ends in a failed check and
  // not in an endless loop.
  for (int i = 0; i < 120 && reached < 0; ++i) {
    // Read before the step, because afterwards the layer may already report B. What is kept is the
    // last time seen while still in A.
    float before = d().GetCurrentStateInfo(0).normalizedTime;
    Step(1);
    if (d().IsInState(0, "B")) reached = before;
  }
  ASSERT_GT(reached, 0) << "never left A";
  // It left in the frame that crossed 0.75, not earlier.
  EXPECT_LT(reached, 0.75f);
  // A advances 1/60 = 0.017 per frame, so the last time seen in A must lie between 0.717 and 0.75,
  // which leaves one frame of slack.
  EXPECT_GT(reached, 0.75f - 2 * kDt);
}

TEST_F(StateMachineTest, PlaySwitchesAtOnceAndCrossFadeReachesTheNewState) {
  // No frame is stepped before the checks: Play takes effect inside the call, and its last
  // argument is the normalized time to start from.
  d().Play("B", 0, 0.25f);
  EXPECT_TRUE(d().IsInState(0, "B"));
  EXPECT_FLOAT_EQ(d().GetCurrentStateInfo(0).normalizedTime, 0.25f);
  EXPECT_FALSE(d().IsInTransition(0));

  d().Play("Idle", 0);
  // 0.5 of Idle's 1 s: the fade takes half a second.
  d().CrossFade("B", 0.5f, 0);
  Step(1);
  EXPECT_TRUE(d().IsInTransition(0));
  EXPECT_TRUE(d().IsInState(0, "Idle")) << "the state being left is current while fading";
  EXPECT_TRUE(d().GetNextStateInfo(0).IsName("B"));
  // 25 frames, or 0.42 s, are still inside the half-second fade. The 8 frames after that bring it
  // to 33 frames, 0.55 s, past its end.
  Step(24);
  EXPECT_TRUE(d().IsInTransition(0));
  Step(8);
  EXPECT_FALSE(d().IsInTransition(0));
  EXPECT_TRUE(d().IsInState(0, "B"));
  // With no fade running there is no next state, and the query says so through valid.
  EXPECT_FALSE(d().GetNextStateInfo(0).valid);
  // B (2 s, speed 1) has run about 33 frames since the cross-fade began.
  EXPECT_NEAR(d().GetCurrentStateInfo(0).normalizedTime, 33 * kDt / 2, 0.01f);
}

TEST_F(StateMachineTest, QueriesByNameAndTagArePerLayer) {
  // Only layer 1 has a transition on "Flag", so layer 0 stays in Idle with its tag "Calm".
  d().SetBool("Flag", true);
  Step(1);
  EXPECT_TRUE(d().IsInTag(0, "Calm"));
  EXPECT_FALSE(d().IsInTag(0, "Alert"));
  EXPECT_TRUE(d().IsInTag(1, "Alert"));
  EXPECT_TRUE(d().IsInState(1, "Alert"));
  EXPECT_FALSE(d().IsInState(0, "Alert"));
  AnimStateInfo info = d().GetCurrentStateInfo(1);
  EXPECT_EQ(info.nameHash, AnimationDriver::StringToHash("Alert"));
  EXPECT_EQ(info.tagHash, AnimationDriver::StringToHash("Alert"));
  // Layer numbers out of range, above or below, give an invalid result or false and do not fail.
  EXPECT_FALSE(d().GetCurrentStateInfo(7).valid);
  EXPECT_FALSE(d().IsInState(-1, "Idle"));
}

TEST_F(StateMachineTest, NormalizedTimeCountsLoopsAndStopsGrowingNowhere) {
  d().Play("Moving", 0);
  Step(90);  // 1.5 s of a 1 s loop
  // The whole part counts finished loops and the fraction is the place in the current one, so 90
  // frames give 1.5 and not 0.5.
  EXPECT_NEAR(d().GetCurrentStateInfo(0).normalizedTime, 1.5f, 0.02f);
  EXPECT_TRUE(d().GetCurrentStateInfo(0).loop);
}

TEST_F(StateMachineTest, LayerWeightsAreKeptAndClampedAndTheBaseStaysFull) {
  EXPECT_FLOAT_EQ(d().GetLayerWeight(1), 0.5f);
  d().SetLayerWeight(1, 0.25f);
  EXPECT_FLOAT_EQ(d().GetLayerWeight(1), 0.25f);
  d().SetLayerWeight(1, 3);
  EXPECT_FLOAT_EQ(d().GetLayerWeight(1), 1);
  // Writing a weight to the base layer has no effect: it still reads 1.
  d().SetLayerWeight(0, 0);
  EXPECT_FLOAT_EQ(d().GetLayerWeight(0), 1);
  EXPECT_EQ(d().GetLayerIndex("Upper"), 1);
  EXPECT_EQ(d().layerCount(), 2);
}

TEST_F(StateMachineTest, ParametersByNameAndByIdAreTheSame) {
  int id = AnimationDriver::StringToHash("X");
  // The id is the hash of the name, so a value written by id is read back by name, and for "N" the
  // other way round.
  d().SetFloat(id, 2.5f);
  EXPECT_FLOAT_EQ(d().GetFloat("X"), 2.5f);
  d().SetInteger("N", 3);
  EXPECT_EQ(d().GetInteger(AnimationDriver::StringToHash("N")), 3);
  // Damped: moves part of the way each call, reaches the value in the end.
  d().SetFloat("X", 0);
  // Five frames are 0.083 s, less than the 0.1 s damping time, so the value is still under way.
  // The 120 calls further down cover 2 s, long enough to settle.
  for (int i = 0; i < 5; ++i) d().SetFloat("X", 1, 0.1f, kDt);
  float mid = d().GetFloat("X");
  EXPECT_GT(mid, 0.1f);
  EXPECT_LT(mid, 0.95f);
  for (int i = 0; i < 120; ++i) d().SetFloat("X", 1, 0.1f, kDt);
  EXPECT_NEAR(d().GetFloat("X"), 1, 1e-3f);
}

TEST_F(StateMachineTest, AnUnknownParameterIsReportedOnceAndIgnored) {
  d().SetFloat("Nope", 1);
  d().SetFloat("Nope", 2);
  // Neither write was stored: an unknown float reads as 0.
  EXPECT_FLOAT_EQ(d().GetFloat("Nope"), 0);
  // Two writes and one read used the unknown name, yet the log holds a single line, so a mistake
  // repeated every frame does not flood it.
  EXPECT_EQ(log.CountContaining("no parameter \"Nope\""), 1);
  d().Play("Missing");
  EXPECT_EQ(log.CountContaining("no state \"Missing\""), 1);
  EXPECT_TRUE(d().IsInState(0, "Idle"));
}

TEST_F(StateMachineTest, ADisabledDriverDoesNotAdvance) {
  d().Play("Moving", 0);
  Step(30);
  float t = d().GetCurrentStateInfo(0).normalizedTime;
  d().set_enabled(false);
  d().SetTrigger("Go");
  Step(60);
  EXPECT_FLOAT_EQ(d().GetCurrentStateInfo(0).normalizedTime, t);
  d().set_enabled(true);
  Step(30);
  // 30 frames add half a second. If the 60 disabled frames were made up for, the result would be t
  // + 1.5.
  EXPECT_NEAR(d().GetCurrentStateInfo(0).normalizedTime, t + 0.5f, 0.02f);
}

TEST_F(StateMachineTest, TimeScaleZeroStopsAnimation) {
  d().Play("Moving", 0);
  Step(30);
  float t = d().GetCurrentStateInfo(0).normalizedTime;
  app->time().set_timeScale(0);
  Step(60);
  EXPECT_FLOAT_EQ(d().GetCurrentStateInfo(0).normalizedTime, t);
  app->time().set_timeScale(2);
  // 15 frames at double speed are 15 * 2 / 60 = 0.5 s of animation.
  Step(15);
  EXPECT_NEAR(d().GetCurrentStateInfo(0).normalizedTime, t + 0.5f, 0.02f);
}

TEST(AnimationGraphTest, ValidateNamesTheFirstBrokenReference) {
  AnimationGraph g;
  g.Bool("B");
  LayerDef& l = g.AddLayer("Base");
  // "T" has not been added yet, so the target of this transition is unknown.
  AddState(l, "S", content::HumanPose("Idle")).transitions = {Go("T", {IfTrue("B")})};
  EXPECT_NE(g.Validate().find("unknown state \"T\""), std::string::npos);
  // Adding "T" settles the first complaint and brings the next one, a condition on a parameter
  // that was never declared.
  AddState(l, "T", content::HumanPose("Idle")).transitions = {Go("S", {IfTrue("Missing")})};
  EXPECT_NE(g.Validate().find("unknown parameter \"Missing\""), std::string::npos);
  // Index 1 is "T", the second state added. Its transition held the only reference still broken.
  l.states[1].transitions.clear();
  EXPECT_EQ(g.Validate(), "");
}

}  // namespace
}  // namespace isl::test
