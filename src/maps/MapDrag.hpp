// Pans the full map by dragging: the map moves by the pointer movement
// times dragSpeed, with no bounds.
#pragma once

#include "platform/scene/Ref.hpp"
#include "platform/scene/SceneNode.hpp"
#include "platform/ui/PointerEvents.hpp"
#include "platform/ui/RectTransform.hpp"

namespace isl {

class MapDrag : public Behaviour, public DragHandler {
 public:
  ISL_CLONEABLE(MapDrag)
  void RemapRefs(const CloneMap& m) override { m.Remap(mapRect); }

  Ref<RectTransform> mapRect;  // default: this node's own rectangle
  float dragSpeed = 1.0f;      // map units per pointer pixel

  void Start() override {
    if (!mapRect) mapRect = node().GetComponent<RectTransform>();
  }
  void OnDrag(PointerEventData& e) override {
    if (RectTransform* r = mapRect.get()) r->anchoredPosition += e.delta * dragSpeed;
  }
};

}  // namespace isl
