// Root motion through a physics body: the horizontal velocity is set at the
// fixed step, the vertical one stays with physics.
#include <gtest/gtest.h>

#include "AnimTestSupport.hpp"
#include "content/AnimGraphs.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/RigidBody.hpp"

namespace isl::test {
namespace {

class RootMotionBodyTest : public AppFixture {
 protected:
  Character c;
  RigidBody* body = nullptr;
  void Build(float startHeight) {
    LoadScene([&](Scene& s) {
      SceneNode& ground = s.CreateNode("Ground");
      ground.set_localPosition({0, -0.5f, 0});
      ground.AddComponent<BoxCollider>(Vec3{200, 1, 200});
      c = MakeCharacter(s, content::PlayerAnimGraph(), {}, true);
      c.node->set_localPosition({0, startHeight, 0});
      c.node->AddComponent<CapsuleCollider>(0.3f, 1.8f, Vec3{0, 0.9f, 0});
      body = &c.node->AddComponent<RigidBody>();
      body->set_mass(70);
      body->set_freezeRotation(true);
      c.driver->set_applyRootMotion(true);
    });
    Step(30);  // settle on the ground
  }
};

TEST_F(RootMotionBodyTest, TheBodyMovesAtTheTunedSpeedsOnTheGround) {
  Build(0.05f);
  for (float speed : {0.5f, 1.0f, 2.0f}) {
    c.driver->SetFloat("Speed", speed);
    Step(10);
    Vec3 start = c.node->position();
    Step(60);
    float expected = c.driver->tuning.GroundSpeed(speed);
    EXPECT_NEAR((c.node->position() - start).z, expected, 0.1f) << speed;
    // Read after a step: ground friction has taken a little off.
    EXPECT_NEAR(body->velocity().z, expected, 0.1f) << speed;
    EXPECT_NEAR(c.node->position().y, 0, 0.05f) << "stays on the ground";
  }
}

TEST_F(RootMotionBodyTest, GravityKeepsTheVerticalVelocity) {
  Build(3.0f);
  c.driver->SetFloat("Speed", 1);
  // Falling while the locomotion state still holds the ground velocity.
  c.driver->Play("Locomotion", 0);
  c.node->set_position({0, 5, 0});
  Step(12);
  EXPECT_LT(body->velocity().y, -1.0f);
  EXPECT_NEAR(body->velocity().z, 3.8f, 0.05f);
}

TEST_F(RootMotionBodyTest, ADisabledDriverLeavesTheBodyToPhysics) {
  Build(0.05f);
  c.driver->SetFloat("Speed", 1);
  Step(30);
  c.driver->set_enabled(false);
  body->set_velocity({0, 0, 0});
  Vec3 start = c.node->position();
  Step(60);
  EXPECT_LT(Distance(start, c.node->position()), 0.05f);
}

}  // namespace
}  // namespace isl::test
