/*
 * Builds the renderer's transforms and applies, multiplies and inverts them. A new Mat4 is the
 * identity, so each builder writes only the entries that differ from it. Vectors are columns: in
 * `a * b`, b acts first, so a view-projection is projection * view. The view keeps z pointing
 * forward, and both camera projections count on that sign.
 */
#include "platform/render/Mat4.hpp"

#include <cmath>

namespace isl {

Mat4 Mat4::Translation(Vec3 t) {
  Mat4 r;
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

Mat4 Mat4::Scaling(Vec3 s) {
  Mat4 r;
  r.at(0, 0) = s.x;
  r.at(1, 1) = s.y;
  r.at(2, 2) = s.z;
  return r;
}

// Each column is where the rotation sends one axis. `q` should be of unit length, or the matrix
// may not be a pure rotation.
Mat4 Mat4::Rotation(Quat q) {
  Mat4 r;
  Vec3 cx = q * Vec3::Right(), cy = q * Vec3::Up(), cz = q * Vec3::Forward();
  for (int i = 0; i < 3; ++i) {
    r.at(i, 0) = cx[i];
    r.at(i, 1) = cy[i];
    r.at(i, 2) = cz[i];
  }
  return r;
}

// Scaling the rotation's columns equals multiplying by a scale matrix on the right, without the
// full products. The translation stays unscaled: with no rotation, scale 2 and t = (10, 0, 0), the
// point (1, 0, 0) goes to (12, 0, 0).
Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
  Mat4 r = Rotation(q);
  for (int i = 0; i < 3; ++i) {
    r.at(i, 0) *= s.x;
    r.at(i, 1) *= s.y;
    r.at(i, 2) *= s.z;
  }
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

Mat4 Mat4::View(Vec3 position, Quat rotation) {
  // Inverse of a rigid transform: transpose the rotation, rotate the translation back.
  Mat4 r;
  Vec3 axes[3] = {rotation * Vec3::Right(), rotation * Vec3::Up(), rotation * Vec3::Forward()};
  for (int row = 0; row < 3; ++row) {
    r.at(row, 0) = axes[row].x;
    r.at(row, 1) = axes[row].y;
    r.at(row, 2) = axes[row].z;
    // With the camera unrotated at z = 5, the world origin gets camera z = -5, which is behind it.
    r.at(row, 3) = -Dot(axes[row], position);
  }
  return r;
}

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float n, float f) {
  float t = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
  Mat4 r;
  // A zero or negative aspect counts as 1, which avoids a division by zero.
  r.at(0, 0) = t / (aspect > 0 ? aspect : 1);
  r.at(1, 1) = t;
  // Camera z (forward, positive) maps to clip w; z = n gives depth -1, z = f gives +1.
  r.at(2, 2) = (f + n) / (f - n);
  // `n` and `f` must differ. For n = 1, f = 3 this row is 2z - 3: z = 1 gives -1 over w 1, and z =
  // 3 gives 3 over w 3.
  r.at(2, 3) = -2 * f * n / (f - n);
  r.at(3, 2) = 1;
  // Clears the identity's 1; otherwise w would be z + 1.
  r.at(3, 3) = 0;
  return r;
}

Mat4 Mat4::Orthographic(float l, float rt, float b, float t, float n, float f) {
  Mat4 r;
  r.at(0, 0) = 2 / (rt - l);
  r.at(1, 1) = 2 / (t - b);
  // Positive, unlike the classic glOrtho matrix, because camera z points forward here. Each pair
  // of bounds must differ.
  r.at(2, 2) = 2 / (f - n);
  r.at(0, 3) = -(rt + l) / (rt - l);
  r.at(1, 3) = -(t + b) / (t - b);
  r.at(2, 3) = -(f + n) / (f - n);
  return r;
}

Mat4 Mat4::PixelOrtho(float width, float height) {
  Mat4 r;
  r.at(0, 0) = 2 / width;
  r.at(1, 1) = 2 / height;
  r.at(2, 2) = -1;
  r.at(0, 3) = -1;
  r.at(1, 3) = -1;
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, col);
      // The result goes to a separate matrix, so `m = m * m` works.
      r.at(row, col) = s;
    }
  return r;
}

Vec4 Mat4::operator*(Vec4 v) const {
  float in[4] = {v.x, v.y, v.z, v.w}, out[4];
  for (int row = 0; row < 4; ++row)
    out[row] = at(row, 0) * in[0] + at(row, 1) * in[1] + at(row, 2) * in[2] + at(row, 3) * in[3];
  return {out[0], out[1], out[2], out[3]};
}

Vec3 Mat4::TransformPoint(Vec3 p) const {
  Vec4 r = *this * Vec4{p.x, p.y, p.z, 1};
  // A w near zero becomes a tiny positive number, so the divide gives huge values instead of
  // dividing by zero. Points behind a perspective camera have negative w and come out mirrored.
  float w = std::fabs(r.w) > 1e-12f ? r.w : 1e-12f;
  return {r.x / w, r.y / w, r.z / w};
}

Vec3 Mat4::TransformDirection(Vec3 d) const {
  // w = 0 leaves out the translation. The result is not normalised, so scale shows in its length.
  Vec4 r = *this * Vec4{d.x, d.y, d.z, 0};
  return {r.x, r.y, r.z};
}

Mat4 Mat4::Inverse() const {
  // Cofactor expansion; the matrices here are well conditioned.
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Reuses the cofactors already worked out for the first four entries of `m`.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Mat4 r;
  // A matrix with almost no determinant returns the identity, with no sign of failure. The limit
  // is absolute: a uniform scale of 1e-7 has determinant 1e-21 and falls under it.
  if (std::fabs(det) < 1e-20f) return r;
  float s = 1.0f / det;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * s;
  return r;
}

}  // namespace isl
