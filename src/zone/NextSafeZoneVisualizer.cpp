/*
 * Uses the shared follow helper with factor 2: radius 40 gives scale 80.
 */
#include "zone/NextSafeZoneVisualizer.hpp"

#include "zone/SafeZoneFollow.hpp"

namespace isl {

void NextSafeZoneVisualizer::UpdateZone(const Timer&) {
  FollowCurrentSafeZone(*this, zone_, kScalePerRadius);
}

}  // namespace isl
