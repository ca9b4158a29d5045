// The training course's pieces on a small yard: pop-up targets, a switch
// and its stage, the time trial and its stored best time, hint areas. The
// player is a floating ball moved by hand into the trigger areas.
#include <gtest/gtest.h>

#include "content/HudLayout.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/NullAudioBackend.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/render/MeshFactory.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiKit.hpp"
#include "player/HintManagement.hpp"
#include "player/InteractiveSwitch.hpp"
#include "player/TargetHealth.hpp"
#include "player/TimeTrialManager.hpp"
#include "support/TestApp.hpp"

using namespace isl;

namespace {

// Tests drive the ball between trigger areas and step frames by hand, then read the switch,
// target, clock and panel state through the pointers kept in `y`. Build must come first, since
// those pointers are null until then.
class TrainingStagesTest : public test::AppFixture {
 protected:
  // Plain pointers into the loaded scene, which owns the objects. A second Build assigns every one
  // of them again, so a pointer copied out of here earlier belongs to the previous scene.
  struct Yard {
    SceneNode* player = nullptr;
    TargetHealth* minion[2] = {};
    TargetHealth* boss = nullptr;
    InteractiveSwitch* pad = nullptr;
    InteractiveSwitch* finish = nullptr;
    TimeTrialManager* clock = nullptr;
    HintManagement* hint[2] = {};
    SceneNode* info = nullptr;
  };

  // The trigger is raised by half its height, so it covers y from 0 to 2 and a ball floating at y
  // = 1 is well inside it.
  static SceneNode& Pad(Scene& s, const std::string& name, Vec3 at) {
    SceneNode& n = s.CreateNode(name);
    n.set_position(at);
    n.AddComponent<MeshRenderer>(MakeBox({2, 0.1f, 2}), Material{});
    n.AddComponent<BoxCollider>(Vec3{2, 2, 2}, Vec3{0, 1, 0}).set_isTrigger(true);
    return n;
  }
  static TargetHealth& Board(Scene& s, SceneNode& parent, const std::string& name, Vec3 at,
                             bool boss) {
    SceneNode& n = s.CreateNode(name, &parent);
    n.set_localPosition(at);
    n.AddComponent<BoxCollider>(Vec3{0.7f, 1.7f, 0.2f}, Vec3{0, 0.9f, 0});
    if (boss) {
      // Only a boss gets the Health/Bar pair; the bar's starting width of 1.2 is what the later
      // scale checks are measured against.
      SceneNode& health = s.CreateNode("Health", &n);
      s.CreateNode("Bar", &health).set_localScale({1.2f, 0.1f, 1});
    }
    TargetHealth& t = n.AddComponent<TargetHealth>();
    t.boss = boss;
    // A tenth of a second of silence (800 samples at 8000 a second). Toggles() counts plays by the
    // clip's name, so the two names must match.
    t.toggleSound = std::make_shared<AudioClip>("toggle", 8000, std::vector<int16_t>(800));
    return t;
  }

  void Build() {
    LoadScene([&](Scene& s) {
      SceneNode& p = s.CreateNode("Player");
      p.set_tag("Player");
      // Starts clear of both pads and both hint areas, so nothing is triggered until a test calls
      // MoveTo.
      p.set_position({0, 1, -20});
      p.AddComponent<SphereCollider>(0.3f);
      // Without gravity the ball stays at the height MoveTo gives it; the yard has no ground to
      // hold it up.
      p.AddComponent<RigidBody>().set_useGravity(false);
      y.player = &p;

      SceneNode& canvas = uikit::CreateCanvas(s, "HUD");
      SceneNode& timer = uikit::CreateRect(canvas, "Timer", {{0.5f, 1}, {240, 60}, {0, -40}});
      content::AddTimeTrialLabels(timer);
      y.clock = &timer.AddComponent<TimeTrialManager>();
      y.info = &content::AddHintPanel(canvas);

      SceneNode& stage = s.CreateNode("Stage");
      y.minion[0] = &Board(s, stage, "Target 0", {-3, 0, 10}, false);
      y.minion[1] = &Board(s, stage, "Target 1", {3, 0, 10}, false);
      y.boss = &Board(s, stage, "Boss", {0, 0, 14}, true);
      y.pad = &Pad(s, "Switch", {0, 0, 0}).AddComponent<InteractiveSwitch>();
      y.pad->startVisible = true;
      y.pad->timeTrial = true;
      // The boss sits between the minions on purpose of coverage: the switch has to pick it by its
      // `boss` flag, not by its place in the list.
      y.pad->targets = {y.minion[0], y.boss, y.minion[1]};
      y.finish = &Pad(s, "Finish", {0, 0, 30}).AddComponent<InteractiveSwitch>();
      y.finish->levelEnd = true;
      y.finish->nextStage = y.pad;
      // Closes the ring, pad to finish and finish to pad, which is why it waits until both
      // switches exist.
      y.pad->nextStage = y.finish;

      const char* texts[] = {"Jump over the wall", "Shoot the targets"};
      for (int i = 0; i < 2; ++i) {
        SceneNode& h = s.CreateNode(std::string("Hint ") + texts[i]);
        h.set_position({20.0f + 10 * i, 0, 0});
        h.AddComponent<BoxCollider>(Vec3{4, 3, 4}, Vec3{0, 1.5f, 0}).set_isTrigger(true);
        y.hint[i] = &h.AddComponent<HintManagement>();
        y.hint[i]->message = texts[i];
        y.hint[i]->InfoUI = y.info;
      }
    });
    Step();
  }
  // Sets the position outright, with no path in between, then steps three frames so the trigger
  // areas can notice the ball.
  void MoveTo(Vec3 p) {
    y.player->set_position(p);
    Step(3);
  }
  // Rounds to the nearest frame at 60 a second, so 2.5 seconds is 150 frames.
  void Run(float seconds) { Step(static_cast<int>(seconds * 60 + 0.5f)); }
  std::string Label(const char* name) {
    return app->Find(std::string("HUD/Timer/") + name)->GetComponent<Text>()->text;
  }
  bool LabelShown(const char* name) {
    return app->Find(std::string("HUD/Timer/") + name)->activeInHierarchy();
  }
  // A running total that includes rising as well as falling targets, so tests compare it with a
  // count taken earlier.
  int Toggles() { return app->System<AudioSystem>().nullBackend()->PlayCount("toggle"); }

  Yard y;
};

}  // namespace

TEST_F(TrainingStagesTest, OnePassRaisesMinionsThenTheBossAndRevealsTheNextSwitch) {
  Build();
  for (TargetHealth* t : {y.minion[0], y.minion[1], y.boss}) {
    EXPECT_TRUE(t->IsDead());
    // 270 is a quarter turn backwards, -90 degrees, as read in the 0 to 360 range.
    EXPECT_NEAR(t->node().localEulerAngles().x, 270, 0.5f);  // lying down from the start
  }
  EXPECT_TRUE(y.pad->visible());
  EXPECT_FALSE(y.finish->visible());
  EXPECT_FALSE(y.finish->node().GetComponent<BoxCollider>()->enabled());
  EXPECT_FALSE(app->Find("Stage/Boss/Health")->activeSelf());

  MoveTo({0, 1, 0});
  EXPECT_EQ(y.pad->currentState(), InteractiveSwitch::State::MINIONS);
  EXPECT_FALSE(y.pad->visible());
  EXPECT_FALSE(y.minion[0]->IsDead());
  EXPECT_FALSE(y.minion[1]->IsDead());
  EXPECT_TRUE(y.boss->IsDead());
  EXPECT_TRUE(y.clock->IsRunning());
  EXPECT_TRUE(LabelShown("Current"));
  Run(1);
  EXPECT_TRUE(y.minion[0]->IsUpright());

  // One minion down: the boss waits for the other.
  static_cast<HealthManager*>(y.minion[0])->TakeDamage({}, {0, 0, 1}, 5);
  EXPECT_TRUE(y.minion[0]->IsDead());
  Run(0.5f);
  EXPECT_TRUE(y.boss->IsDead());
  EXPECT_NE(Label("Current"), "0.00");  // the clock counts
  // Called through the base class, so the virtual call has to reach the target's own override.
  static_cast<HealthManager*>(y.minion[1])->TakeDamage({}, {0, 0, 1}, 5);
  // The switch sees the last minion fall on its next update, not inside TakeDamage.
  Step();
  EXPECT_EQ(y.pad->currentState(), InteractiveSwitch::State::BOSS);
  EXPECT_FALSE(y.boss->IsDead());
  EXPECT_TRUE(app->Find("Stage/Boss/Health")->activeSelf());
  // The boss has to finish rising first, because a hit on the way up cannot fell it.
  Run(1);

  // The boss takes two hits of 40 to fall; the bar follows.
  y.boss->TakeDamage({}, {0, 0, 1}, 40);
  EXPECT_FALSE(y.boss->IsDead());
  // Half of 1.2 is left, so 40 damage was half the boss's health and the second hit takes the
  // rest.
  EXPECT_NEAR(app->Find("Stage/Boss/Health/Bar")->localScale().x, 0.6f, 1e-4f);
  y.boss->TakeDamage({}, {0, 0, 1}, 40);
  EXPECT_TRUE(y.boss->IsDead());
  EXPECT_FALSE(app->Find("Stage/Boss/Health")->activeSelf());
  Step();
  EXPECT_FALSE(y.pad->visible());
  EXPECT_TRUE(y.finish->visible());
  Run(1);
  EXPECT_NEAR(y.boss->node().localEulerAngles().x, 270, 1);

  // The finish stops the clock and brings the first pad back for another run.
  MoveTo({0, 1, 30});
  EXPECT_FALSE(y.clock->IsRunning());
  // The runs and steps since the clock started add up to 212 frames, plus a few from the two
  // moves: about 3.5 to 3.6 seconds.
  EXPECT_GT(y.clock->bestTime(), 3.0f);
  EXPECT_LT(y.clock->bestTime(), 4.0f);
  EXPECT_FLOAT_EQ(app->prefs().GetFloat("bestTime"), y.clock->bestTime());
  EXPECT_EQ(Label("Best"), TimeTrialManager::FormatN2(y.clock->bestTime()));
  EXPECT_FALSE(y.finish->visible());
  EXPECT_TRUE(y.pad->visible());
  // Visible yet DISABLED is the waiting state: the pad is ready for the next run but nobody has
  // stepped on it.
  EXPECT_EQ(y.pad->currentState(), InteractiveSwitch::State::DISABLED);
}

TEST_F(TrainingStagesTest, ABossHitWhileRisingLosesHealthButFallsOnlyWhenHitUpright) {
  Build();
  MoveTo({0, 1, 0});
  // Minions fall to a single point of damage even while still rising; the upright rule tested
  // below concerns the boss.
  for (TargetHealth* m : y.minion) m->TakeDamage({}, {0, 0, 1}, 1);
  Step(2);
  ASSERT_FALSE(y.boss->IsDead());
  ASSERT_FALSE(y.boss->IsUpright());
  // Taken after the boss has begun to rise, so only sounds from the hits below can change the
  // count.
  int toggles = Toggles();
  y.boss->TakeDamage({}, {0, 0, 1}, 100);
  EXPECT_LE(y.boss->health(), 0);
  EXPECT_FALSE(y.boss->IsDead());
  EXPECT_EQ(Toggles(), toggles);
  // The bar stops at zero. Scaling 1.2 by a health of -20 out of 80 would otherwise turn it inside
  // out at -0.3.
  EXPECT_NEAR(app->Find("Stage/Boss/Health/Bar")->localScale().x, 0, 1e-4f);
  EXPECT_EQ(y.pad->currentState(), InteractiveSwitch::State::BOSS);
  ASSERT_TRUE(StepUntil([&] { return y.boss->IsUpright(); }, 120));
  // Health is already used up, so any hit will do once the boss is upright.
  y.boss->TakeDamage({}, {0, 0, 1}, 1);
  EXPECT_TRUE(y.boss->IsDead());
  EXPECT_EQ(Toggles(), toggles + 1);
  // A target lying down takes no more hits and makes no more sound.
  y.boss->TakeDamage({}, {0, 0, 1}, 1);
  y.minion[0]->TakeDamage({}, {0, 0, 1}, 1);
  EXPECT_EQ(Toggles(), toggles + 1);
}

TEST_F(TrainingStagesTest, TheFirstRunIsTheBestTimeASlowerOneLeavesItAFasterOneReplacesIt) {
  Build();
  EXPECT_EQ(Label("Best"), "");
  EXPECT_EQ(Label("Current"), "0.00");
  EXPECT_FALSE(LabelShown("Current"));
  // Ending a clock that never started records nothing.
  y.clock->EndTimer();
  EXPECT_FALSE(app->prefs().HasKey("bestTime"));

  // `best` is the expected record after each run: 3 is set, 5 leaves it, 2 replaces it, 2.5 leaves
  // it again.
  const struct { float seconds, best; } runs[] = {{3, 3}, {5, 3}, {2, 2}, {2.5f, 2}};
  for (const auto& r : runs) {
    SCOPED_TRACE(r.seconds);
    y.clock->StartTimer();
    EXPECT_TRUE(LabelShown("Current"));
    Run(r.seconds);
    y.clock->EndTimer();
    // Each total matches its own run alone, so StartTimer has to begin again from zero. The
    // tolerance is a little over one frame (1/60 = 0.0167).
    EXPECT_NEAR(y.clock->totalTime(), r.seconds, 0.02f);
    EXPECT_NEAR(y.clock->bestTime(), r.best, 0.02f);
    EXPECT_NEAR(app->prefs().GetFloat("bestTime"), r.best, 0.02f);
    EXPECT_EQ(Label("Best"), TimeTrialManager::FormatN2(y.clock->bestTime()));
  }

  // The stored best is shown when the course opens again.
  app->prefs().SetFloat("bestTime", 1234.567f);
  Build();
  EXPECT_EQ(Label("Best"), "1,234.57");
  // Only the label is rounded; the time itself keeps its third decimal for later comparisons.
  EXPECT_FLOAT_EQ(y.clock->bestTime(), 1234.567f);
}

TEST_F(TrainingStagesTest, TimesReadWithTwoDecimalsAndThousandsSeparators) {
  // The edges: 59.999 rounds up without turning into minutes, 999.994 stays just short of a
  // separator, and -0.001 rounds to zero and loses its minus sign.
  const struct {
    double seconds;
    const char* text;
  } cases[] = {{0, "0.00"},         {3.14159, "3.14"},    {59.999, "60.00"},
               {999.994, "999.99"}, {1234.5, "1,234.50"}, {1234567.891, "1,234,567.89"},
               {-2.5, "-2.50"},     {-0.001, "0.00"}};
  for (const auto& c : cases) EXPECT_EQ(TimeTrialManager::FormatN2(c.seconds), c.text) << c.seconds;
}

TEST_F(TrainingStagesTest, AHintShowsOnceForSixSecondsThenIsGoneForGood) {
  Build();
  // `true` includes inactive objects, needed because the panel starts hidden.
  Text* text = y.info->GetComponentInChildren<Text>(true);
  EXPECT_FALSE(y.info->activeSelf());
  MoveTo({20, 1, 0});
  EXPECT_TRUE(y.info->activeSelf());
  EXPECT_EQ(text->text, "Jump over the wall");
  // Leaving early does not cut it short.
  MoveTo({0, 1, -20});
  // With the six frames of the two moves this makes at most 5.9 seconds since the hint appeared;
  // the next 0.3 passes the six-second mark.
  Run(5.8f);
  EXPECT_TRUE(y.info->activeSelf());
  Run(0.3f);
  EXPECT_FALSE(y.info->activeSelf());
  // The area's own node is switched off too, which is what keeps a later visit from showing the
  // hint again.
  EXPECT_FALSE(y.hint[0]->node().activeSelf());
  // Back in the first area: nothing. The second area has its own hint.
  MoveTo({20, 1, 0});
  Run(0.5f);
  EXPECT_FALSE(y.info->activeSelf());
  // Both areas share one panel, so the second hint must replace the text the first left there.
  MoveTo({30, 1, 0});
  EXPECT_TRUE(y.info->activeSelf());
  EXPECT_EQ(text->text, "Shoot the targets");
  Run(6.2f);
  EXPECT_FALSE(y.info->activeSelf());
  EXPECT_FALSE(y.hint[1]->node().activeSelf());
}
