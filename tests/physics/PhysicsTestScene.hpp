// Small scene pieces shared by the physics tests.
#pragma once

#include <string>
#include <vector>

#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/physics/TerrainCollider.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::test {

/// A flat 100 x 100 ground box whose top is at y = 0.
inline SceneNode& AddGround(Scene& s, std::string name = "Ground") {
  SceneNode& g = s.CreateNode(std::move(name));
  g.set_position({0, -0.5f, 0});
  g.AddComponent<BoxCollider>(Vec3{100, 1, 100});
  return g;
}

/// A terrain of 64 x 64 units, corner at (-32, 0, -32), gently rolling.
inline SceneNode& AddTerrain(Scene& s) {
  SceneNode& t = s.CreateNode("Terrain");
  t.set_position({-32, 0, -32});
  const int res = 33;
  std::vector<float> h(res * res);
  for (int z = 0; z < res; ++z)
    for (int x = 0; x < res; ++x)
      h[z * res + x] = 0.5f * std::sin(x * 0.3f) + 0.3f * std::cos(z * 0.2f);
  t.AddComponent<TerrainCollider>(res, res, Vec3{64, 0, 64}, std::move(h));
  return t;
}

/// Records every contact callback it receives as "Enter:Other" lines.
class ContactRecorder : public Behaviour {
 public:
  std::vector<std::string> events;
  std::vector<Collision> collisions;
  void OnTriggerEnter(Collider& c) override { events.push_back("TriggerEnter:" + c.node().name()); }
  void OnTriggerExit(Collider& c) override { events.push_back("TriggerExit:" + c.node().name()); }
  void OnTriggerStay(Collider&) override { ++stays; }
  void OnCollisionEnter(const Collision& c) override {
    events.push_back("CollisionEnter:" + c.node->name());
    collisions.push_back(c);
  }
  void OnCollisionExit(const Collision& c) override {
    events.push_back("CollisionExit:" + c.node->name());
  }
  void OnCollisionStay(const Collision&) override { ++stays; }
  int Count(const std::string& e) const {
    int n = 0;
    for (auto& x : events) n += x == e;
    return n;
  }
  int stays = 0;
};

}  // namespace isl::test
