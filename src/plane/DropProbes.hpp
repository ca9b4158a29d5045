// The drop's ground probes, apart from the animation headers (the physics and
// animation modules both name a LayerMask).
#pragma once

#include "platform/core/Math.hpp"

namespace isl {
class Application;

/// Casts straight down from `origin` at most `maxDistance` against the world
/// (the player's own body left out); the distance to the ground, or a
/// negative number when nothing is that near.
float GroundDistanceBelow(Application& app, Vec3 origin, float maxDistance);

}  // namespace isl
