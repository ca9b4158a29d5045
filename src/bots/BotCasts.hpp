// The ray and sphere casts a bot makes, on the physics world of its
// application, with plain int layer masks (bit i: layer i).
#pragma once

#include "platform/core/Math.hpp"

namespace isl {

class Application;
class SceneNode;

struct BotHit {
  Vec3 point;
  Vec3 normal;
  /// The collider's node, and the node of the body it belongs to (or the collider's).
  SceneNode* node = nullptr;
  SceneNode* body = nullptr;
};

namespace botmask {
/// Every layer but "Ignore Raycast" (2).
constexpr int kDefault = ~(1 << 2);
/// The sight ray: also not the bots' own layer (10).
constexpr int kSight = -1029;
/// Shots: not "Ignore Raycast" and, as the player's, not "Ignore Shot" (12).
constexpr int kShot = ~((1 << 2) | (1 << 12));
}  // namespace botmask

bool BotRaycast(Application& app, Vec3 origin, Vec3 direction, float maxDistance, int mask,
                BotHit* hit = nullptr);
bool BotSphereCast(Application& app, Vec3 origin, float radius, Vec3 direction, float maxDistance,
                   int mask, BotHit* hit = nullptr);

}  // namespace isl
