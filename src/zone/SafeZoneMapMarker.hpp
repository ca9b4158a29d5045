// A ring image on a top-down map kept over one of the zone's circles: the
// next circle (where the zone is heading) or the current one. The map shows
// the world square of half-size `halfSize` around `mapCentre` (the map
// camera for a minimap that follows the player; the world origin when unset).
#pragma once

#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"
#include "zone/ZoneLookup.hpp"

namespace isl {

class RectTransform;
class SceneNode;

class SafeZoneMapMarker : public Behaviour {
 public:
  ISL_CLONEABLE(SafeZoneMapMarker)

  bool next = true;
  Ref<RectTransform> mapImage;
  Ref<SceneNode> mapCentre;
  float halfSize = 500;

  void LateUpdate() override;
  void RemapRefs(const CloneMap& m) override { m.Remap(mapImage, mapCentre); }

 private:
  ZoneLookup zone_;
};

}  // namespace isl
