// A safe-zone circle: a centre in world space and a radius in world units.
// The circle lies in the horizontal plane, so only x and z of the centre count
// for containment.
#pragma once

#include "platform/core/Math.hpp"

namespace isl {

struct ZoneCircleBase {
  Vec3 Position;
  float Radius = 0;
};

}  // namespace isl
