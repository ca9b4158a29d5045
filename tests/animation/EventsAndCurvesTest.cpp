// Animation events call named operations on the node's behaviours once per
// pass through their time; curves drive float parameters from a state's time.
#include <gtest/gtest.h>

#include "AnimTestSupport.hpp"
#include "content/AnimGraphs.hpp"
#include "content/HumanPoses.hpp"

namespace isl::test {
namespace {

std::shared_ptr<const AnimationGraph> EventGraph() {
  auto g = std::make_shared<AnimationGraph>();
  g->Float("pos").Bool("Go");
  LayerDef& l = g->AddLayer("Base");
  StateDef& loop = AddState(l, "Loop", content::HumanPose("Idle"), 1, true);
  loop.events = {{0.5f, "Half"}, {0.0f, "Start"}};
  loop.transitions = {Go("Once", {IfTrue("Go")}, 0)};
  StateDef& once = AddState(l, "Once", content::HumanPose("Idle"), 0.5f, false);
  once.events = {{1.0f, "End", true, 7}};
  once.curves = {{"pos", {{0.1f, 0.0f}, {0.9f, 1.0f}}}};
  return g;
}

class EventsTest : public AppFixture {
 protected:
  Character c;
  void SetUp() override {
    LoadScene([&](Scene& s) { c = MakeCharacter(s, EventGraph(), {"Half", "Start", "End"}); });
  }
  int Calls(const std::string& op) { return c.recorder->calls[op]; }
};

TEST_F(EventsTest, AnEventFiresOncePerPassAndAgainOnTheNextLoop) {
  // Frame times that do not divide the loop evenly.
  const float dt = 0.037f;
  float t = 0;
  int expectedHalf = 0;
  for (int i = 0; i < 100; ++i) {
    float before = t;
    Step(1, dt);
    t += dt;
    // Passes through x.5 between before and t.
    if (std::floor(before - 0.5f) != std::floor(t - 0.5f)) ++expectedHalf;
    ASSERT_EQ(Calls("Half"), expectedHalf) << "at t = " << t;
  }
  EXPECT_EQ(expectedHalf, 4);
  // The event at 0 fires on entry and at every loop start after it.
  EXPECT_EQ(Calls("Start"), 4);
}

TEST_F(EventsTest, LongFramesStillRaiseEachPassOnce) {
  // Frames near the longest counted frame time (a third of a second).
  for (int i = 0; i < 4; ++i) Step(1, 0.3f);
  // 1.2 s: one pass through 0.5, the entry and the start of the second loop.
  EXPECT_EQ(Calls("Half"), 1);
  EXPECT_EQ(Calls("Start"), 2);
  for (int i = 0; i < 4; ++i) Step(1, 0.3f);
  EXPECT_EQ(Calls("Half"), 2);
  EXPECT_EQ(Calls("Start"), 3);
}

TEST_F(EventsTest, AnEventAtTheEndOfAOneShotStateFiresOnceWithItsArgument) {
  c.driver->SetBool("Go", true);
  Step(120);  // 2 s in a 0.5 s one-shot state
  EXPECT_TRUE(c.driver->IsInState(0, "Once"));
  EXPECT_EQ(Calls("End"), 1);
  EXPECT_EQ(c.recorder->intArgs["End"], std::vector<int>{7});
}

TEST_F(EventsTest, ACurveDrivesItsParameterFromTheStateTime) {
  c.driver->SetFloat("pos", 5);
  c.driver->SetBool("Go", true);
  Step(1);
  std::vector<float> seen;
  for (int i = 0; i < 40; ++i) {
    Step(1);
    seen.push_back(c.driver->GetFloat("pos"));
  }
  EXPECT_FLOAT_EQ(seen.front(), 0) << "held at the first key before it";
  EXPECT_FLOAT_EQ(seen.back(), 1) << "held at the last key after it";
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
  // Half way between the keys the value is half way.
  c.driver->Play("Once", 0, 0.5f - 1.0f / 60 / 0.5f);
  Step(1);
  EXPECT_NEAR(c.driver->GetFloat("pos"), 0.5f, 1e-3f);
}

TEST_F(EventsTest, EventsReachEveryBehaviourOfTheNodeThatDefinesTheOperation) {
  EventRecorder* second = nullptr;
  c.node->AddComponent<EventRecorder>(std::vector<std::string>{"Half"});
  second = c.node->GetComponents<EventRecorder>().back();
  Step(40);
  EXPECT_EQ(Calls("Half"), 1);
  EXPECT_EQ(second->calls["Half"], 1);
}

TEST_F(EventsTest, ADisabledDriverRaisesNoEvents) {
  c.driver->set_enabled(false);
  Step(120);
  EXPECT_EQ(Calls("Half"), 0);
  EXPECT_EQ(Calls("Start"), 0);
}

}  // namespace
}  // namespace isl::test
