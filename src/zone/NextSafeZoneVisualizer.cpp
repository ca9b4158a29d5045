#include "zone/NextSafeZoneVisualizer.hpp"

#include "zone/SafeZoneFollow.hpp"

namespace isl {

void NextSafeZoneVisualizer::UpdateZone(const Timer&) {
  FollowCurrentSafeZone(*this, kScalePerRadius);
}

}  // namespace isl
