// One run through the real training course: the first pad starts the clock
// and raises stage 1, its boss opens stage 2, stage 2's boss opens the
// finish, the finish keeps the time and brings the first pad back. Hits go
// through the damage interface the player's shots use.
#include <gtest/gtest.h>

#include <string>

#include "content/Scenes.hpp"
#include "platform/input/RawInput.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "player/InteractiveSwitch.hpp"
#include "player/TargetHealth.hpp"
#include "player/TimeTrialManager.hpp"
#include "support/TestApp.hpp"

using namespace isl;

namespace {

class TrainingCourseRunTest : public test::AppFixture {
 protected:
  void SetUp() override {
    content::RegisterScenes(*app);
    app->scenes().LoadSceneNow(app->scenes().IndexOf("training"));
    Step();
    player = app->Find("Player");
    ASSERT_NE(player, nullptr);
  }
  InteractiveSwitch* Pad(const std::string& path) {
    SceneNode* n = app->Find(path);
    return n ? n->GetComponent<InteractiveSwitch>() : nullptr;
  }
  std::vector<TargetHealth*> Targets(const std::string& stage) {
    std::vector<TargetHealth*> out;
    for (const auto& c : app->Find(stage + "/Targets")->children())
      out.push_back(c->GetComponent<TargetHealth>());
    return out;
  }
  /// Puts the player on a pad and waits for it to notice.
  void StepOn(InteractiveSwitch& pad) {
    player->set_position(pad.node().position() + Vec3{0, 0.05f, 0});
    Step(5);
  }
  /// Downs a stage's minions, then its boss once it stands.
  void Clear(const std::string& stage) {
    std::vector<TargetHealth*> targets = Targets(stage);
    TargetHealth* boss = nullptr;
    Step(40);  // the minions stand up
    for (TargetHealth* t : targets) {
      if (t->boss) {
        boss = t;
        continue;
      }
      ASSERT_FALSE(t->IsDead()) << t->node().name();
      EXPECT_TRUE(boss == nullptr || boss->IsDead());
      static_cast<HealthManager*>(t)->TakeDamage(t->node().position(), {0, 0, 1}, 30);
      EXPECT_TRUE(t->IsDead());
    }
    ASSERT_NE(boss, nullptr);
    Step();
    ASSERT_FALSE(boss->IsDead());
    ASSERT_TRUE(StepUntil([&] { return boss->IsUpright(); }, 120));
    for (int i = 0; i < 3; ++i) boss->TakeDamage(boss->node().position(), {0, 0, 1}, 30);
    EXPECT_TRUE(boss->IsDead());
    Step();
  }
  SceneNode* player = nullptr;
};

}  // namespace

TEST_F(TrainingCourseRunTest, OneRunFromTheFirstPadThroughBothStagesToTheFinish) {
  InteractiveSwitch* first = Pad("Course/Stage 1/Switch");
  InteractiveSwitch* second = Pad("Course/Stage 2/Switch");
  InteractiveSwitch* finish = Pad("Course/Finish");
  ASSERT_TRUE(first && second && finish);
  auto* clock = app->Find("GameController/ScreenHUD/Timer")->GetComponent<TimeTrialManager>();
  ASSERT_NE(clock, nullptr);
  EXPECT_TRUE(first->visible());
  EXPECT_FALSE(second->visible());
  EXPECT_FALSE(finish->visible());
  for (const char* stage : {"Course/Stage 1", "Course/Stage 2"})
    for (TargetHealth* t : Targets(stage)) {
      ASSERT_NE(t, nullptr);
      EXPECT_TRUE(t->IsDead());
    }

  // The second pad is hidden: walking over it does nothing.
  StepOn(*second);
  EXPECT_EQ(second->currentState(), InteractiveSwitch::State::DISABLED);
  EXPECT_FALSE(clock->IsRunning());

  StepOn(*first);
  EXPECT_EQ(first->currentState(), InteractiveSwitch::State::MINIONS);
  EXPECT_TRUE(clock->IsRunning());
  Clear("Course/Stage 1");
  EXPECT_TRUE(second->visible());
  EXPECT_FALSE(first->visible());

  StepOn(*second);
  EXPECT_EQ(second->currentState(), InteractiveSwitch::State::MINIONS);
  Clear("Course/Stage 2");
  EXPECT_TRUE(finish->visible());

  StepOn(*finish);
  EXPECT_FALSE(clock->IsRunning());
  EXPECT_GT(clock->bestTime(), 1.0f);
  EXPECT_FLOAT_EQ(app->prefs().GetFloat("bestTime"), clock->bestTime());
  auto* best = app->Find("GameController/ScreenHUD/Timer/Best")->GetComponent<Text>();
  EXPECT_EQ(best->text, TimeTrialManager::FormatN2(clock->bestTime()));
  EXPECT_TRUE(first->visible());
  EXPECT_FALSE(finish->visible());
  EXPECT_TRUE(log.HasContaining("Time trial: finished in"));
}

TEST_F(TrainingCourseRunTest, TheLobbyButtonLeavesTheCourseAndTheLobbysTrainingButtonComesBack) {
  SceneNode* exit = app->Find("ExitCanvas/ExitButton");
  ASSERT_NE(exit, nullptr);
  // A real click with the mouse, through the touch controls above the HUD.
  auto* rt = exit->GetComponent<RectTransform>();
  Vec2 at = rt->localToScreen() * rt->rect().center();
  RawInput& raw = app->System<RawInput>();
  raw.pointers = {{0, at, true, false}};
  Step();
  raw.pointers = {{0, at, false, false}};
  Step();
  raw.pointers.clear();
  ASSERT_TRUE(StepUntil([&] { return app->activeScene().name() == "lobby"; }, 10));
  Step(5);
  SceneNode* training = app->Find("TrainingButton");
  ASSERT_NE(training, nullptr);
  training->GetComponent<Button>()->onClick.Invoke();
  ASSERT_TRUE(StepUntil([&] { return app->activeScene().name() == "training"; }, 300));
  Step();
  ASSERT_NE(app->Find("Course/Stage 1/Switch"), nullptr);
  EXPECT_TRUE(Pad("Course/Stage 1/Switch")->visible());
}
