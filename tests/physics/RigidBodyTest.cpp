// Bodies: falling and resting, kinematic bodies, drag, forces, rotation locks,
// friction changed at run time, and the node/body sync.
#include <gtest/gtest.h>

#include "physics/PhysicsTestScene.hpp"
#include "support/TestApp.hpp"

namespace isl::test {
namespace {

class RigidBodyTest : public AppFixture {
 protected:
  PhysicsWorld& physics() { return app->System<PhysicsWorld>(); }
  /// Steps whole seconds of fixed steps at a 50 Hz frame rate.
  void StepSeconds(float s) { Step(static_cast<int>(s * 50 + 0.5f), 0.02f); }
};

TEST_F(RigidBodyTest, DroppedCapsuleComesToRestOnTerrain) {
  RigidBody* body = nullptr;
  TerrainCollider* terrain = nullptr;
  LoadScene([&](Scene& s) {
    terrain = AddTerrain(s).GetComponent<TerrainCollider>();
    SceneNode& c = s.CreateNode("Character");
    c.set_position({3, 6, -4});
    c.AddComponent<CapsuleCollider>(0.4f, 1.8f, Vec3{0, 0.9f, 0});
    body = &c.AddComponent<RigidBody>();
    body->set_mass(70);
    body->set_freezeRotation(true);
  });
  StepSeconds(0.5f);
  EXPECT_LT(body->velocity().y, -2.0f) << "falls under gravity";
  StepSeconds(4.5f);
  Vec3 p = body->node().position();
  float ground = terrain->SampleHeight(p.x, p.z);
  // Resting on the surface: the capsule's bottom at the ground (within a few cm).
  EXPECT_NEAR(p.y, ground, 0.08f);
  EXPECT_LT(body->velocity().Length(), 0.05f);
  EXPECT_TRUE(body->IsSleeping());
  // Upright: the locked rotation never tipped it.
  EXPECT_LT(Angle(body->node().rotation(), Quat::Identity()), 0.5f);
}

TEST_F(RigidBodyTest, KinematicBodiesDoNotFallAndAreNotPushedBack) {
  RigidBody* pusher = nullptr;
  RigidBody* crate = nullptr;
  RigidBody* platform = nullptr;
  SceneNode* weight = nullptr;
  LoadScene([&](Scene& s) {
    AddGround(s);
    SceneNode& p = s.CreateNode("Pusher");
    p.set_position({-3, 1, 0});
    p.AddComponent<BoxCollider>(Vec3{1, 2, 2});
    pusher = &p.AddComponent<RigidBody>();
    pusher->set_isKinematic(true);
    SceneNode& c = s.CreateNode("Crate");
    c.set_position({0, 0.5f, 0});
    c.AddComponent<BoxCollider>(Vec3{1, 1, 1});
    crate = &c.AddComponent<RigidBody>();
    crate->set_mass(5);
    // A kinematic platform in the air with a heavy box dropped onto it.
    SceneNode& pl = s.CreateNode("Platform");
    pl.set_position({20, 5, 0});
    pl.AddComponent<BoxCollider>(Vec3{4, 0.5f, 4});
    platform = &pl.AddComponent<RigidBody>();
    platform->set_isKinematic(true);
    SceneNode& w = s.CreateNode("Weight");
    weight = &w;
    w.set_position({20, 8, 0});
    w.AddComponent<BoxCollider>(Vec3{1, 1, 1});
    w.AddComponent<RigidBody>().set_mass(1000);
  });
  // Push the crate along +x by moving the pusher 4 units over 2 seconds.
  for (int i = 0; i < 100; ++i) {
    pusher->MovePosition({-3 + 4.0f * (i + 1) / 100.0f, 1, 0});
    Step(1, 0.02f);
  }
  EXPECT_NEAR(pusher->node().position().x, 1.0f, 1e-4f) << "the pusher keeps its path";
  EXPECT_NEAR(pusher->node().position().y, 1.0f, 1e-4f) << "and never falls";
  EXPECT_GT(crate->node().position().x, 1.3f) << "the crate is pushed ahead";
  StepSeconds(2);
  EXPECT_NEAR(platform->node().position().y, 5.0f, 1e-4f);
  EXPECT_NEAR(weight->position().y, 5.25f + 0.5f, 0.05f) << "the weight rests on the platform";
}

// A body that enters the world kinematic (a corpse held still, a bot riding
// its parachute) and is later let go falls like any other, and back.
TEST_F(RigidBodyTest, AKinematicBodyLetGoFallsAndCanBeHeldAgain) {
  RigidBody* body = nullptr;
  LoadScene([&](Scene& s) {
    AddGround(s);
    SceneNode& b = s.CreateNode("Box");
    b.set_position({0, 10, 0});
    b.AddComponent<BoxCollider>(Vec3{1, 1, 1});
    body = &b.AddComponent<RigidBody>();
    body->set_mass(5);
    body->set_isKinematic(true);
  });
  StepSeconds(0.5f);
  EXPECT_NEAR(body->node().position().y, 10, 1e-4f) << "held while kinematic";
  body->set_isKinematic(false);
  StepSeconds(0.5f);
  EXPECT_LT(body->node().position().y, 9.0f) << "falls once let go";
  body->set_isKinematic(true);
  float held = body->node().position().y;
  StepSeconds(0.5f);
  EXPECT_NEAR(body->node().position().y, held, 1e-3f) << "held again";
  body->set_isKinematic(false);
  StepSeconds(3);
  EXPECT_NEAR(body->node().position().y, 0.5f, 0.05f) << "and comes to rest on the ground";
}

TEST_F(RigidBodyTest, DragSlowsAFallingBody) {
  RigidBody* plain = nullptr;
  RigidBody* dragged = nullptr;
  LoadScene([&](Scene& s) {
    for (int i = 0; i < 2; ++i) {
      SceneNode& n = s.CreateNode(i ? "Dragged" : "Plain");
      n.set_position({i * 5.0f, 1000, 0});
      n.AddComponent<SphereCollider>(0.5f);
      (i ? dragged : plain) = &n.AddComponent<RigidBody>();
    }
    dragged->set_drag(4);
  });
  StepSeconds(3);
  EXPECT_NEAR(plain->velocity().y, -9.81f * 3, 0.3f);
  // With drag 4 the fall settles near g / drag.
  EXPECT_NEAR(dragged->velocity().y, -9.81f / 4, 0.05f);
  EXPECT_GT(dragged->node().position().y, plain->node().position().y + 30);
  // Back to no drag: it speeds up again.
  dragged->set_drag(0);
  float before = dragged->velocity().y;
  StepSeconds(1);
  EXPECT_NEAR(dragged->velocity().y, before - 9.81f, 0.3f);
}

TEST_F(RigidBodyTest, ForceModesAndGravityFlag) {
  // Each mode applied once to a 2 kg body in free space with gravity off,
  // for one fixed step of 0.02 s.
  struct Case {
    ForceMode mode;
    float expectedDv;  // along x, units per second
  } cases[] = {
      {ForceMode::VelocityChange, 3.0f},
      {ForceMode::Impulse, 1.5f},
      {ForceMode::Acceleration, 3.0f * 0.02f},
      {ForceMode::Force, 1.5f * 0.02f},
  };
  std::vector<RigidBody*> bodies;
  LoadScene([&](Scene& s) {
    for (size_t i = 0; i < std::size(cases); ++i) {
      SceneNode& n = s.CreateNode("B" + std::to_string(i));
      n.set_position({0, 10, i * 10.0f});
      n.AddComponent<SphereCollider>(0.5f);
      auto& rb = n.AddComponent<RigidBody>();
      rb.set_mass(2);
      rb.set_useGravity(false);
      bodies.push_back(&rb);
    }
  });
  for (size_t i = 0; i < std::size(cases); ++i) bodies[i]->AddForce({3, 0, 0}, cases[i].mode);
  Step(1, 0.02f);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_NEAR(bodies[i]->velocity().x, cases[i].expectedDv, 1e-4f) << "case " << i;
    EXPECT_NEAR(bodies[i]->velocity().y, 0.0f, 1e-5f) << "no gravity";
  }
  // A relative velocity change follows the body's heading.
  bodies[0]->set_velocity({});
  bodies[0]->node().set_eulerAngles({0, 90, 0});
  Step(1, 0.02f);
  bodies[0]->AddRelativeForce({0, 0, 2}, ForceMode::VelocityChange);
  EXPECT_NEAR(bodies[0]->velocity().x, 2.0f, 1e-3f);
  // Gravity back on.
  bodies[1]->set_velocity({});
  bodies[1]->set_useGravity(true);
  StepSeconds(1);
  EXPECT_NEAR(bodies[1]->velocity().y, -9.81f, 0.05f);
}

TEST_F(RigidBodyTest, NodeMovesTeleportTheBodyAndBodiesMoveTheirNodes) {
  RigidBody* body = nullptr;
  LoadScene([&](Scene& s) {
    AddGround(s);
    SceneNode& n = s.CreateNode("Ball");
    n.set_position({0, 0.5f, 0});
    n.AddComponent<SphereCollider>(0.5f);
    body = &n.AddComponent<RigidBody>();
  });
  StepSeconds(1);
  EXPECT_NEAR(body->node().position().y, 0.5f, 0.03f);
  // Game code moves the node: the body goes there and falls from there.
  body->node().set_position({10, 5, 0});
  Step(1, 0.02f);
  EXPECT_NEAR(body->node().position().x, 10.0f, 1e-4f);
  EXPECT_LT(body->node().position().y, 5.0f);
  EXPECT_GT(body->node().position().y, 4.9f);
  // A ray finds the ball where it now is.
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({10, 20, 0}, {0, -1, 0}, hit, 30));
  EXPECT_EQ(hit.rigidbody, body);
  // Rolling: velocity set by game code moves the node.
  StepSeconds(2);
  body->set_velocity({2, 0, 0});
  StepSeconds(0.5f);
  EXPECT_GT(body->node().position().x, 10.6f);
}

TEST_F(RigidBodyTest, FrictionChangedAtRunTimeLetsABoxSlide) {
  RigidBody* box = nullptr;
  BoxCollider* boxCol = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& ramp = s.CreateNode("Ramp");
    ramp.set_eulerAngles({0, 0, 20});  // tilted 20 degrees about z: downhill towards -x
    ramp.AddComponent<BoxCollider>(Vec3{40, 1, 10});
    SceneNode& b = s.CreateNode("Box");
    b.set_eulerAngles({0, 0, 20});
    b.set_position(ramp.TransformPoint({0, 1.0f, 0}));
    boxCol = &b.AddComponent<BoxCollider>(Vec3{1, 1, 1});
    box = &b.AddComponent<RigidBody>();
  });
  StepSeconds(1.5f);
  Vec3 start = box->node().position();
  StepSeconds(1);
  EXPECT_LT(Distance(box->node().position(), start), 0.05f)
      << "0.6 friction holds it on 20 degrees";
  PhysicMaterial slick = boxCol->material();
  slick.dynamicFriction = slick.staticFriction = 0;
  boxCol->set_material(slick);
  box->WakeUp();
  StepSeconds(1);
  EXPECT_LT(box->node().position().x, start.x - 1.0f) << "without friction it slides downhill";
}

TEST_F(RigidBodyTest, RotationLockKeepsACharacterUpright) {
  RigidBody* locked = nullptr;
  RigidBody* free = nullptr;
  LoadScene([&](Scene& s) {
    AddGround(s);
    for (int i = 0; i < 2; ++i) {
      SceneNode& n = s.CreateNode(i ? "Free" : "Locked");
      n.set_position({i * 5.0f, 0.02f, 0});
      n.AddComponent<CapsuleCollider>(0.4f, 1.8f, Vec3{0, 0.9f, 0});
      (i ? free : locked) = &n.AddComponent<RigidBody>();
    }
    locked->set_constraints(kFreezeRotation);
  });
  StepSeconds(0.2f);
  // A shove high up, as from a hit.
  for (RigidBody* b : {locked, free}) b->AddTorque({0, 0, 30}, ForceMode::VelocityChange);
  StepSeconds(2);
  EXPECT_LT(Angle(locked->node().rotation(), Quat::Identity()), 0.5f);
  EXPECT_GT(Angle(free->node().rotation(), Quat::Identity()), 30.0f);
}

}  // namespace
}  // namespace isl::test
