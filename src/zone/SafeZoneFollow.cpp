#include "zone/SafeZoneFollow.hpp"

#include "platform/app/Application.hpp"
#include "platform/scene/SceneNode.hpp"
#include "zone/Zone.hpp"

namespace isl {

void FollowCurrentSafeZone(Component& c, float scalePerRadius) {
  // Found on every call: the zone object may be replaced between matches.
  Zone* zone = c.app().FindObjectOfType<Zone>();
  if (!zone) return;
  const ZoneCircleBase& circle = zone->CurrentSafeZone;
  c.node().set_position(circle.Position);
  float s = scalePerRadius * circle.Radius;
  c.node().set_localScale({s, s, s});
}

}  // namespace isl
