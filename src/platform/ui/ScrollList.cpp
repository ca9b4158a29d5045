#include "platform/ui/ScrollList.hpp"

#include <algorithm>
#include <cmath>

#include "platform/app/Application.hpp"
#include "platform/scene/SceneNode.hpp"
#include "platform/ui/Selectable.hpp"

namespace isl {

namespace {
// Content size from its anchors and size (the parent is the viewport).
Vec2 ContentSize(const RectTransform& c, const RectTransform& v) {
  return {(c.anchorMax.x - c.anchorMin.x) * v.rect().width + c.sizeDelta.x,
          (c.anchorMax.y - c.anchorMin.y) * v.rect().height + c.sizeDelta.y};
}
}  // namespace

Vec2 ScrollList::ScrollRange() const {
  RectTransform* c = content.get();
  RectTransform* v = viewport.get();
  if (!c || !v) return {};
  Vec2 size = ContentSize(*c, *v);
  return {std::max(0.0f, size.x - v->rect().width), std::max(0.0f, size.y - v->rect().height)};
}

float ScrollList::verticalNormalizedPosition() const {
  Vec2 range = ScrollRange();
  RectTransform* c = content.get();
  if (!c || range.y <= 0) return 1;
  return 1 - Clamp01(c->anchoredPosition.y / range.y);
}

void ScrollList::set_verticalNormalizedPosition(float v) {
  RectTransform* c = content.get();
  if (!c) return;
  c->anchoredPosition.y = (1 - Clamp01(v)) * ScrollRange().y;
  ClampContent();
}

void ScrollList::ClampContent() {
  RectTransform* c = content.get();
  if (!c) return;
  Vec2 range = ScrollRange();
  // Top-anchored content moves up (positive y) to show what lies below;
  // left-anchored content moves left (negative x).
  c->anchoredPosition.y = vertical ? Clamp(c->anchoredPosition.y, 0.0f, range.y) : 0.0f;
  c->anchoredPosition.x = horizontal ? Clamp(c->anchoredPosition.x, -range.x, 0.0f) : 0.0f;
}

void ScrollList::MoveBy(Vec2 d) {
  RectTransform* c = content.get();
  if (!c || !GroupsAllowInteraction(node())) return;
  Vec2 before = c->anchoredPosition;
  if (vertical) c->anchoredPosition.y += d.y;
  if (horizontal) c->anchoredPosition.x += d.x;
  ClampContent();
  if (!(c->anchoredPosition == before)) onValueChanged.Invoke(c->anchoredPosition);
}

void ScrollList::OnBeginDrag(PointerEventData&) {
  dragging_ = true;
  velocity_ = {};
}

void ScrollList::OnDrag(PointerEventData& e) {
  float s = e.scaleFactor > 0 ? e.scaleFactor : 1;
  Vec2 d = e.delta / s;
  MoveBy(d);
  const Time& t = app().time();
  float dt = t.unscaledDeltaTime();
  if (dt > 0) velocity_ = velocity_ + (d / dt - velocity_) * 0.5f;  // smoothed over frames
  lastDragFrame_ = t.frameCount();
}

void ScrollList::OnEndDrag(PointerEventData&) {
  dragging_ = false;
  // A finger that rested before lifting does not flick.
  if (app().time().frameCount() - lastDragFrame_ > 2 || !inertia) velocity_ = {};
}

void ScrollList::OnScroll(PointerEventData& e) {
  // A wheel step up shows what lies above.
  MoveBy({0, -e.scrollDelta * scrollSensitivity});
}

void ScrollList::DriveLayout() {
  RectTransform* c = content.get();
  if (!c) return;
  const Time& t = app().time();
  if (!dragging_ && glideFrame_ != t.frameCount() && velocity_.SqrLength() > 0) {
    glideFrame_ = t.frameCount();
    float dt = t.unscaledDeltaTime();
    Vec2 before = c->anchoredPosition;
    MoveBy(velocity_ * dt);
    velocity_ *= std::pow(Clamp01(decelerationRate), dt);
    // Reaching an end stops the glide, as does slowing below a unit a second.
    Vec2 moved = c->anchoredPosition - before;
    if (moved.SqrLength() < 1e-6f || velocity_.SqrLength() < 1) velocity_ = {};
  }
  if (vertical) {
    c->anchorMin.y = c->anchorMax.y = c->pivot.y = 1;
  }
  if (horizontal) {
    c->anchorMin.x = c->anchorMax.x = c->pivot.x = 0;
  }
  ClampContent();
}

}  // namespace isl
