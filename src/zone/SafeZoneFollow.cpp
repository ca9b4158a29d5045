/*
 * Copies the zone's current circle onto a node, or leaves the node untouched while the lookup
 * finds no Zone.
 */
#include "zone/SafeZoneFollow.hpp"

#include "platform/app/Application.hpp"
#include "platform/scene/SceneNode.hpp"
#include "zone/Zone.hpp"

namespace isl {

void FollowCurrentSafeZone(Component& c, ZoneLookup& lookup, float scalePerRadius) {
  Zone* zone = lookup.Get(c.app());
  if (!zone) return;
  const ZoneCircleBase& circle = zone->CurrentSafeZone;
  c.node().set_position(circle.Position);
  float s = scalePerRadius * circle.Radius;
  // The scale is local, so a parent's scale multiplies it.
  c.node().set_localScale({s, s, s});
}

}  // namespace isl
