/*
 * Maps a pointer position to a value and the value back to the anchors of the fill and handle.
 * Presses and drags go through SetFromPointer to set_value, which constrains the value and runs
 * the handlers; DriveLayout then reads the value.
 */
#include "platform/ui/Slider.hpp"

#include <cmath>

#include "platform/scene/SceneNode.hpp"

namespace isl {

float Slider::Constrain(float v) const {
  // The bounds may be given in reverse, so they are sorted for the clamp.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::set_value(float v) {
  v = Constrain(v);
  // Compared after constraining, so a drag within one whole-number step runs no handlers.
  if (v == value_) return;
  value_ = v;
  onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Constrain(v);
}

float Slider::normalizedValue() const {
  return minValue == maxValue ? 0.0f : InverseLerp(minValue, maxValue, value_);
}

void Slider::set_normalizedValue(float n) {
  set_value(Lerp(minValue, maxValue, n));
}

void Slider::SetFromPointer(Vec2 screen) {
  auto* rt = node().GetComponent<RectTransform>();
  if (!rt || !IsInteractable()) return;
  Vec2 p = rt->ScreenToLocal(screen);
  const LocalRect& r = rt->rect();
  bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  float n = horizontal ? (r.width > 0 ? (p.x - r.x) / r.width : 0)
                       : (r.height > 0 ? (p.y - r.y) / r.height : 0);
  n = Clamp01(n);
  // The fraction was measured from the left or bottom: a press at a quarter of the width gives
  // 0.75 when the slider runs right to left.
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) n = 1 - n;
  set_normalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (pressed_) SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
  if (e.pointerId == pressPointer_) SetFromPointer(e.position);
}

void Slider::DriveLayout() {
  Selectable::DriveLayout();
  float n = normalizedValue();
  bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  int axis = horizontal ? 0 : 1;
  auto set = [&](Vec2& v, float f) { (axis == 0 ? v.x : v.y) = f; };
  if (RectTransform* fill = fillRect.get()) {
    fill->anchorMin = {0, 0};
    fill->anchorMax = {1, 1};
    set(fill->anchorMin, reverse ? 1 - n : 0);
    set(fill->anchorMax, reverse ? 1 : n);
  }
  if (RectTransform* handle = handleRect.get()) {
    // Both anchors meet at this fraction, so along the slider the handle keeps its own size, while
    // across it the handle stretches with the parent.
    float at = reverse ? 1 - n : n;
    handle->anchorMin = {0, 0};
    handle->anchorMax = {1, 1};
    set(handle->anchorMin, at);
    set(handle->anchorMax, at);
  }
}

}  // namespace isl
