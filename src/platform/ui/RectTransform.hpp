// The layout rectangle of a UI node, relative to its parent's rectangle:
// anchors (fractions of the parent's size), pivot (fraction of its own size),
// the pivot's position from the anchor point, and the size beyond the anchor
// span. Scale and rotation about z are the node's own local scale and
// rotation. Units are canvas units (reference pixels); the canvas scales them
// to screen pixels.
#pragma once

#include "platform/core/Math.hpp"
#include "platform/scene/Component.hpp"

namespace isl {

/// A 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 operator*(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Affine2 Inverse() const;
  static Affine2 Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine2 Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Affine2 Rotate(float degrees);
};

/// A rectangle in a node's own space (canvas units; origin at the pivot).
struct LocalRect {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vec2 p) const {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
};

class RectTransform : public Component {
 public:
  ISL_CLONEABLE(RectTransform)

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};

  // Forwarded to the node, so map zoom and marker turns read as on any node.
  Vec3 localScale() const;
  void set_localScale(Vec3 s);
  Vec3 localEulerAngles() const;
  void set_localEulerAngles(Vec3 e);
  Quat localRotation() const;
  void set_localRotation(Quat q);

  /// Anchors and pivot at one point of the parent (0..1), with this size.
  void SetAnchor(Vec2 anchor, Vec2 size, Vec2 position = {});
  /// Stretches over the parent with insets (left, bottom, right, top).
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

  // Results of the last layout pass (UiSystem).
  /// Own rectangle in own space (pivot at the origin).
  const LocalRect& rect() const { return rect_; }
  /// Own space to screen pixels.
  const Affine2& localToScreen() const { return toScreen_; }
  /// Corners on screen: bottom-left, bottom-right, top-right, top-left.
  void GetScreenCorners(Vec2 out[4]) const;
  /// Screen-aligned bounds of the corners.
  void GetScreenBounds(float& x0, float& y0, float& x1, float& y1) const;
  /// Whether a screen point falls inside the rectangle.
  bool ContainsScreenPoint(Vec2 screen) const;
  Vec2 ScreenToLocal(Vec2 screen) const { return toScreen_.Inverse() * screen; }

  /// Computes rect and matrix from the parent's rectangle and matrix.
  void Layout(const LocalRect& parentRect, const Affine2& parentToScreen);

 private:
  LocalRect rect_;
  Affine2 toScreen_;
};

/// Rotation of a node about its z axis in degrees (counter-clockwise on screen).
float ZRotationDegrees(Quat q);

}  // namespace isl
