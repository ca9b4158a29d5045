/*
 * Start caches the body and the animator; Update reads H and V from the animator, casts a short
 * ray down from a point offset by them, and steers the body towards what it hits.
 */
#include "player/SlopeController.hpp"

#include <cmath>

#include "platform/animation/AnimationDriver.hpp"
#include "platform/app/Application.hpp"
#include "platform/physics/Layers.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

void SlopeController::Start() {
  rig = node().GetComponentInChildren<RigidBody>(true);
  anim = node().GetComponentInChildren<AnimationDriver>(true);
}

void SlopeController::Update() {
  AnimationDriver* a = anim.get();
  RigidBody* body = rig.get();
  if (!a || !body) return;
  float h = a->GetFloat("H") * r, v = a->GetFloat("V") * r;
  // Both values are already scaled by r: at r = 0.5 the raw inputs must add up to more than 0.2.
  if (std::fabs(h) + std::fabs(v) <= 0.1f || !a->GetBool("Grounded")) return;
  Vec3 pos = node().position();
  Vec3 origin = pos + node().TransformDirection({h, Height, v});
  // Neither the player's own colliders nor triggers and helpers.
  LayerMask mask = ~(Layers::Bit(Layers::IgnoreRaycast) | Layers::Bit(Layers::Player));
  PhysicsWorld* world = app().FindSystem<PhysicsWorld>();
  RaycastHit hit;
  if (!world || !world->Raycast(origin, {0, -1, 0}, hit, D, mask)) return;
  if (!hit.node || hit.node->CompareTag("Ground") || hit.node->CompareTag("Player")) return;
  // Replaces the velocity rather than adding to it, so a farther point pulls harder.
  body->set_velocity(upPower * (hit.point - pos));
}

}  // namespace isl
