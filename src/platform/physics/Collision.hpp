// What a collision callback receives: the other collider, its node and body,
// and the contact points of this step.
#pragma once

#include <vector>

#include "platform/core/Math.hpp"

namespace isl {

class Collider;
class RigidBody;
class SceneNode;

struct ContactPoint {
  /// World point between the two surfaces.
  Vec3 point;
  /// World normal pointing from the other collider towards this one.
  Vec3 normal;
  /// Negative when the surfaces overlap, in world units.
  float separation = 0;
};

struct Collision {
  /// The collider touched (the other one).
  Collider* collider = nullptr;
  /// Its node.
  SceneNode* node = nullptr;
  /// The body it belongs to, or nullptr for a static collider.
  RigidBody* rigidbody = nullptr;
  /// This side's collider.
  Collider* thisCollider = nullptr;
  /// Velocity of this side relative to the other, units per second.
  Vec3 relativeVelocity;
  /// Empty on exit.
  std::vector<ContactPoint> contacts;
};

}  // namespace isl
