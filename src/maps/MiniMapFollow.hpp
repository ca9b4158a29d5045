// Moves the minimap image opposite to the player, so the marker at the
// centre stays over the player's place on the map.
#pragma once

#include "platform/scene/Ref.hpp"
#include "platform/scene/SceneNode.hpp"
#include "platform/ui/RectTransform.hpp"

namespace isl {

class MiniMapFollow : public Behaviour {
 public:
  ISL_CLONEABLE(MiniMapFollow)
  void RemapRefs(const CloneMap& m) override { m.Remap(player, miniMapImage); }

  Ref<SceneNode> player;
  Ref<RectTransform> miniMapImage;
  float mapScale = 1.0f;  // map units per world unit

  void Update() override;

 private:
  bool reported_ = false;
};

}  // namespace isl
