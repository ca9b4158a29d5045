/*
 * Every late frame, projects a world circle onto the map: its offset from the map centre and its
 * diameter are multiplied by map units per world unit.
 */
#include "zone/SafeZoneMapMarker.hpp"

#include "platform/app/Application.hpp"
#include "platform/scene/SceneNode.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "zone/Zone.hpp"

namespace isl {

void SafeZoneMapMarker::LateUpdate() {
  RectTransform* map = mapImage.get();
  RectTransform* self = node().GetComponent<RectTransform>();
  Zone* zone = zone_.Get(app());
  if (!map || !self || !zone || halfSize <= 0) return;
  const ZoneCircleBase& c = next ? zone->NextSafeZone : zone->CurrentSafeZone;
  Vec3 centre = mapCentre ? mapCentre->position() : Vec3{};
  // The map's sizeDelta stands in while its rect has no positive width.
  Vec2 size = map->rect().width > 0 ? Vec2{map->rect().width, map->rect().height} : map->sizeDelta;
  // A map 200 wide with halfSize 500 gives 0.2 per unit, so radius 100 draws a ring 40 wide.
  Vec2 perUnit{size.x * 0.5f / halfSize, size.y * 0.5f / halfSize};
  self->anchoredPosition = {(c.Position.x - centre.x) * perUnit.x,
                            (c.Position.z - centre.z) * perUnit.y};
  self->sizeDelta = {2 * c.Radius * perUnit.x, 2 * c.Radius * perUnit.y};
}

}  // namespace isl
