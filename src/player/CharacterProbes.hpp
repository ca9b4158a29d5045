// The physics queries of the player's behaviours and camera, behind plain
// functions: the character's probes only need a hit point, a normal, a
// distance and the node hit, with the layers they skip named once.
#pragma once

#include <cstdint>

#include "platform/core/Math.hpp"

namespace isl {

class Application;
class SceneNode;

struct ProbeHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  SceneNode* node = nullptr;
};

namespace probes {
/// Layer bits (bit i: layer i).
constexpr int32_t kIgnoreRaycastBit = int32_t{1} << 2;
constexpr int32_t kPlayerBit = int32_t{1} << 8;
/// Every layer but "Ignore Raycast".
constexpr int32_t kAllButIgnoreRaycast = ~kIgnoreRaycastBit;
/// Every layer but 2 and 8: what the ledge probes and the camera see.
constexpr int32_t kScenery = ~(kIgnoreRaycastBit | kPlayerBit);

bool Ray(Application& app, Vec3 origin, Vec3 direction, float maxDistance, int32_t mask,
         ProbeHit& hit);
bool Sphere(Application& app, Vec3 origin, float radius, Vec3 direction, float maxDistance,
            int32_t mask, ProbeHit& hit);
/// The physics world's gravity, units/s^2 ((0, -9.81, 0) without a world).
Vec3 Gravity(Application& app);
}  // namespace probes

}  // namespace isl
