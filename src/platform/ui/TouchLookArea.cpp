/*
 * One finger at a time owns the area; its drags add up in moved_ until Contribute writes them to
 * the axes and zeroes the sum, so no movement counts twice.
 */
#include "platform/ui/TouchLookArea.hpp"

#include "platform/input/TouchControls.hpp"

namespace isl {

void TouchLookArea::OnPointerDown(PointerEventData& e) {
  if (pointer_ >= 0 || !IsInteractable()) return;
  Selectable::OnPointerDown(e);
  pointer_ = e.pointerId;
  moved_ = {};
}

void TouchLookArea::OnPointerUp(PointerEventData& e) {
  if (e.pointerId != pointer_) return;
  Selectable::OnPointerUp(e);
  pointer_ = -1;
}

void TouchLookArea::OnDrag(PointerEventData& e) {
  if (e.pointerId != pointer_) return;
  // Screen pixels become canvas units: 30 pixels at scale 1.5 add 20.
  float s = e.scaleFactor > 0 ? e.scaleFactor : 1;
  moved_ += e.delta / s;
}

void TouchLookArea::Contribute(InputFrame& frame) {
  if (moved_.x != 0) frame.axes[xAxis] = moved_.x * sensitivity;
  if (moved_.y != 0) frame.axes[yAxis] = moved_.y * sensitivity;
  moved_ = {};
}

void TouchLookArea::Release() {
  pointer_ = -1;
  moved_ = {};
  pressed_ = false;
}

}  // namespace isl
