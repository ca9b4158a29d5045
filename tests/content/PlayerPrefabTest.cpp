// The player character is wired in both playable scenes.
#include <gtest/gtest.h>

#include "content/Scenes.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/Scene.hpp"
#include "player/AimBehaviour.hpp"
#include "player/BasicBehaviour.hpp"
#include "player/MoveBehaviour.hpp"
#include "player/ThirdPersonOrbitCam.hpp"
#include "support/TestApp.hpp"

using namespace isl;

namespace {

class PlayerPrefabTest : public test::AppFixture {
 protected:
  // Scenes are registered before the name lookup, which depends on them. No frame is run here:
  // each test steps as far as it needs after loading.
  void Load(const char* scene) {
    content::RegisterScenes(*app);
    app->scenes().LoadSceneNow(app->scenes().IndexOf(scene));
  }
  SceneNode* Player() { return app->activeScene().FindPath("Player"); }
  // The match test looks this component up while it is disabled, so the search must not skip it.
  ThirdPersonOrbitCam* Orbit() { return app->FindObjectOfType<ThirdPersonOrbitCam>(true); }
};

TEST_F(PlayerPrefabTest, TrainingStartsOnTheGroundWithTheOrbitCameraOnTheMainCamera) {
  Load("training");
  // Sixty frames give the character time to come to rest; the height, the grounded flag and the
  // idle state are read only after that.
  Step(60);
  SceneNode* p = Player();
  ASSERT_NE(p, nullptr);
  for (bool has :
       {p->GetComponent<BasicBehaviour>() != nullptr, p->GetComponent<MoveBehaviour>() != nullptr,
        p->GetComponent<AimBehaviour>() != nullptr, p->GetComponent<RigidBody>() != nullptr,
        p->GetComponent<CapsuleCollider>() != nullptr})
    EXPECT_TRUE(has);
  BasicBehaviour& bm = *p->GetComponent<BasicBehaviour>();
  EXPECT_NEAR(p->position().y, 0, 0.02f);
  EXPECT_TRUE(bm.IsGrounded());
  EXPECT_EQ(bm.StateName(), "idle");
  EXPECT_TRUE(bm.IsCurrentBehaviour(p->GetComponent<MoveBehaviour>()->GetBehaviourCode()));
  ThirdPersonOrbitCam* orbit = Orbit();
  ASSERT_NE(orbit, nullptr);
  EXPECT_TRUE(orbit->enabled());
  // The link is checked from both ends: the camera follows this player, and the player's
  // behaviours use this same camera.
  EXPECT_EQ(orbit->player.get(), p);
  EXPECT_EQ(bm.GetCamScript(), orbit);
  Camera* main = Camera::main(*app);
  ASSERT_NE(main, nullptr);
  // The main camera hangs directly under the orbit node, so it moves with it. The match test
  // expects the opposite before the landing.
  EXPECT_EQ(main->node().parent(), &orbit->node());
  // Behind the player, looking its way.
  Vec3 toPlayer = p->position() - main->node().position();
  // A positive dot product means that the player is less than 90 degrees off the view direction:
  // forward (0,0,1) and an offset of (0,-1,3) give 3.
  EXPECT_GT(Dot(toPlayer, main->node().forward()), 0);
}

TEST_F(PlayerPrefabTest, TheMatchPlayerWaitsForThePlaneDropWithItsOrbitCameraOff) {
  Load("level1");
  // A single frame is enough to start the scene and leaves the match in its waiting state, which
  // is what this test looks at.
  Step();
  SceneNode* p = Player();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetComponents<BasicBehaviour>().size(), 1u);
  EXPECT_NE(p->GetComponent<MoveBehaviour>(), nullptr);
  EXPECT_NE(p->GetComponent<AimBehaviour>(), nullptr);
  ThirdPersonOrbitCam* orbit = Orbit();
  ASSERT_NE(orbit, nullptr);
  EXPECT_FALSE(orbit->enabled());
  EXPECT_EQ(orbit->player.get(), p);
  // The main camera stays where the match puts it (on the drop's camera
  // holder) until the landing.
  SceneNode* cam = app->activeScene().FindWithTag("MainCamera");
  ASSERT_NE(cam, nullptr);
  // The orbit node leads to its own scene, where the named rig is looked up; the main camera may
  // not sit at any depth below it.
  EXPECT_FALSE(cam->IsChildOf(*orbit->node().root().scene().FindPath("Orbit Camera")));
}

}  // namespace
