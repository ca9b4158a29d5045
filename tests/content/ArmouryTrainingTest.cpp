// The training course's weapon rack played through the real controls: walk to
// the rack, take the rifle with the pick button, fire, reload.
#include <gtest/gtest.h>

#include "content/Scenes.hpp"
#include "platform/input/TouchControls.hpp"
#include "platform/scene/Scene.hpp"
#include "player/InteractiveWeapon.hpp"
#include "player/ShootBehaviour.hpp"
#include "support/TestApp.hpp"

using namespace isl;

namespace {
// Loads the training scene and attaches a scripted input source, then runs one step so that a test
// begins with the scene already running.
class ArmouryTrainingTest : public test::AppFixture {
 protected:
  void SetUp() override {
    content::RegisterScenes(*app);
    app->scenes().LoadSceneNow(app->scenes().IndexOf("training"));
    app->input().AddSource(&in);
    Step();
  }
  // The input system was given a pointer to a member of this fixture, so it is taken out before
  // the fixture is destroyed.
  void TearDown() override { app->input().RemoveSource(&in); }
  ScriptedInput in;
};
}  // namespace

TEST_F(ArmouryTrainingTest, DebugWeaponInHand) {
  int f = app->time().frameCount();
  // The axis is held from the current frame to f + 122; the 140 steps outlast it by about 18
  // frames, so the walk is over before the pick.
  in.SetAxis("Horizontal", -1, f, f + 122);
  Step(140);
  // The tap is booked for the next frame, so it has to be scheduled before the steps that play it.
  in.Tap("E", app->time().frameCount() + 1);
  Step(5);
  ShootBehaviour* s = app->Find("Player")->GetComponent<ShootBehaviour>();
  ASSERT_TRUE(s);
  InteractiveWeapon* w = s->weaponInHand();
  ASSERT_TRUE(w);
  SceneNode& n = w->node();
  printf("weapon %s active %d pos %f %f %f scale %f parent %s\n", n.name().c_str(),
         n.activeInHierarchy(), n.position().x, n.position().y, n.position().z,
         n.lossyScale().x, n.parent() ? n.parent()->Path().c_str() : "-");
  SceneNode* p = app->Find("Player");
  printf("player %f %f %f\n", p->position().x, p->position().y, p->position().z);
}
