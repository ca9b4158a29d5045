// A scroll list: a viewport that clips, and a content rectangle inside it
// moved by dragging (or the mouse wheel), kept within its bounds. A flick
// keeps it gliding, slowing down, after the finger lifts. The content is
// anchored at the top (vertical) or left (horizontal) of the viewport.
#pragma once

#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/ui/PointerEvents.hpp"
#include "platform/ui/RectTransform.hpp"

namespace isl {

class ScrollList : public Component,
                   public DragHandler,
                   public ScrollHandler,
                   public UiLayoutDriver {
 public:
  ISL_CLONEABLE(ScrollList)
  void RemapRefs(const CloneMap& m) override { m.Remap(viewport, content, onValueChanged); }
  Ref<RectTransform> viewport;
  Ref<RectTransform> content;
  bool vertical = true;
  bool horizontal = false;
  /// Canvas units per wheel step.
  float scrollSensitivity = 40;
  /// Glide after a flick; the speed left after one second (0: stops at once).
  bool inertia = true;
  float decelerationRate = 0.135f;
  Event<Vec2> onValueChanged{"UI event handler"};

  /// How far the content can move (canvas units, 0 when it fits).
  Vec2 ScrollRange() const;
  /// 1: at the top, 0: at the bottom (1 when the content fits).
  float verticalNormalizedPosition() const;
  void set_verticalNormalizedPosition(float v);

  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  Vec2 velocity() const { return velocity_; }
  void OnScroll(PointerEventData& e) override;
  void DriveLayout() override;

 private:
  void MoveBy(Vec2 canvasUnits);
  void ClampContent();
  Vec2 velocity_;  // canvas units per second
  bool dragging_ = false;
  int lastDragFrame_ = -1, glideFrame_ = -1;
};

}  // namespace isl
