// One step of the zone schedule: its circle, how long the zone waits once the
// circle is reached, and how long the shrink to the next circle takes.
#pragma once

#include "zone/ZoneCircleBase.hpp"

namespace isl {

struct ZoneCircleInfo {
  ZoneCircleBase PositionAndRadius;
  /// Seconds of game time to wait at this circle before shrinking on.
  float StartDelay = 0;
  /// Seconds of game time the shrink from this circle to the next one takes.
  float ShrinkingTime = 0;
};

}  // namespace isl
