/*
 * Hands the shared follow helper a factor of 3, so radius 40 gives scale 120.
 */
#include "zone/CurrentSafeZoneVisualizer.hpp"

#include "zone/SafeZoneFollow.hpp"

namespace isl {

void CurrentSafeZoneVisualizer::UpdateZone(const Timer&) {
  FollowCurrentSafeZone(*this, zone_, kScalePerRadius);
}

}  // namespace isl
