// Keeps a map marker over the player's place on a map image that shows the
// world square [-halfSize, halfSize] in x and z.
#pragma once

#include "platform/scene/Ref.hpp"
#include "platform/scene/SceneNode.hpp"
#include "platform/ui/RectTransform.hpp"

namespace isl {

class MapMarkerPlacer : public Behaviour {
 public:
  ISL_CLONEABLE(MapMarkerPlacer)
  void RemapRefs(const CloneMap& m) override { m.Remap(player, mapImage); }

  Ref<SceneNode> player;
  Ref<RectTransform> mapImage;  // the image the marker sits on (its parent)
  float halfSize = 500;         // world units from the map's centre to its edge

  void LateUpdate() override {
    SceneNode* p = player.get();
    RectTransform* map = mapImage.get();
    RectTransform* self = node().GetComponent<RectTransform>();
    if (!p || !map || !self || halfSize <= 0) return;
    Vec3 pos = p->position();
    Vec2 size =
        map->rect().width > 0 ? Vec2{map->rect().width, map->rect().height} : map->sizeDelta;
    self->anchoredPosition = {pos.x / halfSize * size.x * 0.5f, pos.z / halfSize * size.y * 0.5f};
  }
};

}  // namespace isl
