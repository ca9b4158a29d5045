// The ray cast of a shot behind a plain function, so the weapon holder (which
// also drives the animation) keeps the physics headers out.
#pragma once

#include <cstdint>

#include "platform/core/Math.hpp"

namespace isl {

class Application;
class SceneNode;

struct ShotHit {
  Vec3 point;
  Vec3 normal;
  SceneNode* node = nullptr;  ///< the collider's node
  SceneNode* body = nullptr;  ///< node of the physics body the collider belongs to, if any
};

namespace shots {
constexpr int32_t Bit(int layer) {
  return static_cast<int32_t>(uint32_t{1} << layer);
}
/// What shots hit: every layer but "Ignore Raycast" (2), the player's own
/// colliders (8) and "Ignore Shot" (12).
constexpr int32_t kShotMask = ~(Bit(2) | Bit(8) | Bit(12));
}  // namespace shots

/// The closest non-trigger collider along the ray within `range`.
bool CastShot(Application& app, Vec3 origin, Vec3 direction, float range, int32_t mask,
              ShotHit& out);

}  // namespace isl
