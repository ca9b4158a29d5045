#include "zone/NextSafeZoneVisualizer.hpp"

#include "platform/app/Application.hpp"
#include "platform/scene/SceneNode.hpp"
#include "zone/Zone.hpp"

namespace isl {

void NextSafeZoneVisualizer::UpdateZone(const Timer&) {
  // Found on every call: the zone object may be replaced between matches.
  Zone* zone = app().FindObjectOfType<Zone>();
  if (!zone) return;
  const ZoneCircleBase& c = zone->CurrentSafeZone;
  node().set_position(c.Position);
  float s = kScalePerRadius * c.Radius;
  node().set_localScale({s, s, s});
}

}  // namespace isl
