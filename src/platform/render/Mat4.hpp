// 4x4 matrices for the renderer, column-major as GL takes them. Camera space
// follows the scene's convention: x right, y up, z forward (the camera looks
// along +z); projections map that into GL clip space.
#pragma once

#include "platform/core/Math.hpp"

namespace isl {

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
};

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[col * 4 + row]

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  static Mat4 Identity() { return {}; }
  static Mat4 Translation(Vec3 t);
  static Mat4 Scaling(Vec3 s);
  static Mat4 Rotation(Quat q);
  /// Translation * Rotation * Scale.
  static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
  /// World to camera space for a camera at `position` with `rotation` (no scale).
  static Mat4 View(Vec3 position, Quat rotation);
  /// Vertical field of view in degrees; near and far in world units (> 0).
  static Mat4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
  /// Box of camera space: x in [l, r], y in [b, t], z (forward) in [n, f].
  static Mat4 Orthographic(float l, float r, float b, float t, float n, float f);
  /// Screen pixels (origin bottom left) to clip space, for the 2D pass.
  static Mat4 PixelOrtho(float width, float height);

  Mat4 operator*(const Mat4& o) const;
  Vec4 operator*(Vec4 v) const;
  /// Point transform with the perspective divide.
  Vec3 TransformPoint(Vec3 p) const;
  Vec3 TransformDirection(Vec3 d) const;
  Mat4 Inverse() const;
};

}  // namespace isl
