// Puts a component's node on the current safe circle, scaled by its radius:
// the zone wall and the map's zone markers follow the zone this way.
#pragma once

#include "zone/ZoneLookup.hpp"

namespace isl {

class Component;

/// Moves `c`'s node to the centre of the zone's current circle and scales it
/// evenly to `scalePerRadius` x the radius; nothing without a Zone.
void FollowCurrentSafeZone(Component& c, ZoneLookup& zone, float scalePerRadius);

}  // namespace isl
