/*
 * Turns anchors, pivot, offset and size into a rectangle in the node's own space and a matrix from
 * there to screen pixels. Layout stores both and the corner, bounds and hit queries read them, so
 * a parent must be laid out before its children, and changed anchors show only after the next
 * pass.
 */
#include "platform/ui/RectTransform.hpp"

#include <algorithm>
#include <cmath>

#include "platform/scene/SceneNode.hpp"

namespace isl {

Affine2 Affine2::Inverse() const {
  float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
  float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Affine2 Affine2::Rotate(float degrees) {
  float r = degrees * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
  return {cs, sn, -sn, cs, 0, 0};
}

float ZRotationDegrees(Quat q) {
  Vec3 x = q * Vec3::Right();
  // An x axis turned to point along z has no direction on screen, so the angle counts as 0.
  if (std::fabs(x.x) < 1e-6f && std::fabs(x.y) < 1e-6f) return 0;
  return std::atan2(x.y, x.x) * kRad2Deg;
}

Vec3 RectTransform::localScale() const {
  return node().localScale();
}
void RectTransform::set_localScale(Vec3 s) {
  node().set_localScale(s);
}
Vec3 RectTransform::localEulerAngles() const {
  return node().localEulerAngles();
}
void RectTransform::set_localEulerAngles(Vec3 e) {
  node().set_localEulerAngles(e);
}
Quat RectTransform::localRotation() const {
  return node().localRotation();
}
void RectTransform::set_localRotation(Quat q) {
  node().set_localRotation(q);
}

void RectTransform::SetAnchor(Vec2 anchor, Vec2 size, Vec2 position) {
  anchorMin = anchorMax = pivot = anchor;
  sizeDelta = size;
  anchoredPosition = position;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  // With a parent 800 wide from x -400, insets left 10 and right 30 give size -40 and offset -10.
  // Layout then makes the width 760 and spans -390 to 370, exactly 10 and 30 inside.
  sizeDelta = {-(left + right), -(bottom + top)};
  anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

void RectTransform::Layout(const LocalRect& parent, const Affine2& parentToScreen) {
  float w = (anchorMax.x - anchorMin.x) * parent.width + sizeDelta.x;
  float h = (anchorMax.y - anchorMin.y) * parent.height + sizeDelta.y;
  // The pivot sits at the anchor span interpolated by the pivot, plus the offset.
  float ax = parent.x + parent.width * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x);
  float ay = parent.y + parent.height * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y);
  Vec2 pos{ax + anchoredPosition.x, ay + anchoredPosition.y};
  rect_ = {-pivot.x * w, -pivot.y * h, w, h};
  Vec3 s = node().localScale();
  // The rightmost factor acts first: scale, then rotation, both about the pivot because it is the
  // origin of rect_, then the move to the pivot's place in the parent. Another order would swing
  // or scale the offset too.
  toScreen_ = parentToScreen * Affine2::Translate(pos) *
              Affine2::Rotate(ZRotationDegrees(node().localRotation())) * Affine2::Scale(s.x, s.y);
}

void RectTransform::GetScreenCorners(Vec2 out[4]) const {
  out[0] = toScreen_ * Vec2{rect_.x, rect_.y};
  out[1] = toScreen_ * Vec2{rect_.x + rect_.width, rect_.y};
  out[2] = toScreen_ * Vec2{rect_.x + rect_.width, rect_.y + rect_.height};
  out[3] = toScreen_ * Vec2{rect_.x, rect_.y + rect_.height};
}

void RectTransform::GetScreenBounds(float& x0, float& y0, float& x1, float& y1) const {
  Vec2 c[4];
  GetScreenCorners(c);
  x0 = x1 = c[0].x;
  y0 = y1 = c[0].y;
  for (auto& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  // Testing in own space keeps the hit area exact for turned rectangles, where the screen bounds
  // would be too large.
  return rect_.Contains(ScreenToLocal(screen));
}

}  // namespace isl
