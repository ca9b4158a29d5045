/*
 * The finger that owns the stick sets value_ through Track, on its press and on its drags.
 * Contribute copies that value to the axes without clearing it, so a finger held still keeps
 * steering, and DriveLayout places the handle from it.
 */
#include "platform/ui/TouchStick.hpp"

#include "platform/input/TouchControls.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

void TouchStick::OnPointerDown(PointerEventData& e) {
  if (pointer_ >= 0 || !IsInteractable()) return;
  Selectable::OnPointerDown(e);
  pointer_ = e.pointerId;
  Track(e.position);
}

void TouchStick::OnPointerUp(PointerEventData& e) {
  if (e.pointerId != pointer_) return;
  Selectable::OnPointerUp(e);
  Release();
}

void TouchStick::OnDrag(PointerEventData& e) {
  if (e.pointerId == pointer_) Track(e.position);
}

void TouchStick::Track(Vec2 screen) {
  auto* rt = node().GetComponent<RectTransform>();
  if (!rt) return;
  Vec2 local = rt->ScreenToLocal(screen) - rt->rect().center();
  float range = movementRange > 0 ? movementRange : rt->rect().width * 0.5f;
  if (range <= 0) return;
  Vec2 v = local / range;
  // Scaling the whole vector keeps its direction: with range 50, an offset of (60, 80) gives (1.2,
  // 1.6), length 2, and becomes (0.6, 0.8).
  if (v.Length() > 1) v = v.Normalized();
  value_ = v.Length() < deadZone ? Vec2{} : v;
}

void TouchStick::Release() {
  pointer_ = -1;
  value_ = {};
  pressed_ = false;
}

void TouchStick::Contribute(InputFrame& frame) {
  if (value_.x != 0) frame.axes[horizontalAxis] = value_.x;
  if (value_.y != 0) frame.axes[verticalAxis] = value_.y;
}

void TouchStick::DriveLayout() {
  Selectable::DriveLayout();
  RectTransform* h = handle.get();
  auto* rt = node().GetComponent<RectTransform>();
  if (!h || !rt) return;
  float range = movementRange > 0 ? movementRange : rt->rect().width * 0.5f;
  // With both anchors at the parent's centre, the position below is an offset from the middle.
  h->anchorMin = h->anchorMax = {0.5f, 0.5f};
  h->anchoredPosition = value_ * range;
}

}  // namespace isl
