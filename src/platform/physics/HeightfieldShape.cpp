/*
 * Casts a segment against the terrain grid without testing every triangle. Raycast converts the
 * segment to grid units, clips it to the grid, then steps from cell to cell, comparing heights
 * before it runs RayTriangle on a cell's two triangles. Positions along the way are fractions t of
 * the whole segment, so cell borders, clip limits and hits compare directly. On a miss, fraction
 * and normal stay untouched.
 */
#include "platform/physics/HeightfieldShape.hpp"

#include <algorithm>
#include <cmath>

namespace isl {

namespace {

// Segment from + t (d), t in [0, best), against triangle abc (either side).
bool RayTriangle(const btVector3& from, const btVector3& d, const btVector3& a, const btVector3& b,
                 const btVector3& c, btScalar best, btScalar& t, btVector3& n) {
  btVector3 e1 = b - a, e2 = c - a;
  btVector3 p = d.cross(e2);
  btScalar det = e1.dot(p);
  // Near zero when the segment runs parallel to the triangle or the triangle has no area; dividing
  // by it would blow up.
  if (std::fabs(det) < 1e-12f) return false;
  btScalar inv = 1 / det;
  btVector3 s = from - a;
  btScalar u = s.dot(p) * inv;
  if (u < 0 || u > 1) return false;
  btVector3 q = s.cross(e1);
  btScalar v = d.dot(q) * inv;
  if (v < 0 || u + v > 1) return false;
  btScalar hit = e2.dot(q) * inv;
  if (hit < 0 || hit >= best) return false;
  t = hit;
  // Neither unit length nor turned towards the start; Raycast does both once the nearer hit is
  // known.
  n = e1.cross(e2);
  return true;
}

}  // namespace

bool HeightfieldShape::Raycast(const btVector3& from, const btVector3& to, btScalar& fraction,
                               btVector3& normal) const {
  const btVector3 o = gridOrigin();
  const btScalar sx = m_localScaling.x(), sz = m_localScaling.z();
  const int cellsX = m_heightStickWidth - 1, cellsZ = m_heightStickLength - 1;
  const btVector3 d = to - from;
  // Grid coordinates along the segment: g(t) = g0 + t * gd.
  const btScalar g0x = (from.x() - o.x()) / sx, g0z = (from.z() - o.z()) / sz;
  const btScalar gdx = d.x() / sx, gdz = d.z() / sz;
  // Clip to the grid's extent.
  btScalar t0 = 0, t1 = 1;
  // Narrows [t0, t1] to the part inside 0..hi on one axis. With g0 = -2, gd = 8, hi = 4 it gives
  // 0.25 to 0.75. A segment with no movement on the axis is wholly in or out.
  auto clip = [&](btScalar g0, btScalar gd, btScalar hi) {
    if (std::fabs(gd) < 1e-12f) return g0 >= 0 && g0 <= hi;
    btScalar a = (0 - g0) / gd, b = (hi - g0) / gd;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    return t0 <= t1;
  };
  if (!clip(g0x, gdx, btScalar(cellsX)) || !clip(g0z, gdz, btScalar(cellsZ))) return false;
  // Walk the cells in order (Amanatides and Woo); the first cell with a hit
  // holds the closest one.
  btScalar ex = g0x + gdx * t0, ez = g0z + gdz * t0;
  // A start on a grid line belongs to the cell being entered: at 3 moving backwards, the nudge
  // gives cell 2. The clamp keeps a start on the far edge in the last cell.
  int cx = std::clamp(static_cast<int>(std::floor(gdx >= 0 ? ex : ex - 1e-6f)), 0, cellsX - 1);
  int cz = std::clamp(static_cast<int>(std::floor(gdz >= 0 ? ez : ez - 1e-6f)), 0, cellsZ - 1);
  const int stepX = gdx > 0 ? 1 : -1, stepZ = gdz > 0 ? 1 : -1;
  const btScalar inf = BT_LARGE_FLOAT;
  const btScalar dtx = std::fabs(gdx) > 1e-12f ? std::fabs(1 / gdx) : inf;
  const btScalar dtz = std::fabs(gdz) > 1e-12f ? std::fabs(1 / gdz) : inf;
  // The t of the next column line: with g0x = 2.25, gdx = 4 and cx = 2 it is (3 - 2.25) / 4 =
  // 0.1875, then 0.25 more per column. A vertical segment has inf on both axes, so one cell is
  // tested.
  btScalar nextX = std::fabs(gdx) > 1e-12f ? ((cx + (stepX > 0)) - g0x) / gdx : inf;
  btScalar nextZ = std::fabs(gdz) > 1e-12f ? ((cz + (stepZ > 0)) - g0z) / gdz : inf;
  btScalar enter = t0;
  while (enter <= t1) {
    btScalar exit = std::min(std::min(nextX, nextZ), t1);
    // The segment's height over this cell against the cell's heights.
    btScalar ya = from.y() + d.y() * enter, yb = from.y() + d.y() * exit;
    btVector3 a[3], b[3];
    CellTriangles(cx, cz, a, b);
    // The triangles share a diagonal, so b[2] is the only corner of b not already in a.
    btScalar lo = std::min(std::min(a[0].y(), a[1].y()), std::min(a[2].y(), b[2].y()));
    btScalar hi = std::max(std::max(a[0].y(), a[1].y()), std::max(a[2].y(), b[2].y()));
    if (std::min(ya, yb) <= hi + 1e-4f && std::max(ya, yb) >= lo - 1e-4f) {
      btScalar best = 1, t;
      btVector3 n;
      bool hit = false;
      if (RayTriangle(from, d, a[0], a[1], a[2], best, t, n)) {
        best = t;
        normal = n;
        hit = true;
      }
      // best is now the first triangle's hit, if any, so this one wins only when strictly nearer.
      if (RayTriangle(from, d, b[0], b[1], b[2], best, t, n)) {
        best = t;
        normal = n;
        hit = true;
      }
      if (hit) {
        fraction = best;
        normal.normalize();
        if (normal.dot(d) > 0) normal = -normal;
        return true;
      }
    }
    if (exit >= t1) break;
    if (nextX < nextZ) {
      cx += stepX;
      nextX += dtx;
      if (cx < 0 || cx >= cellsX) break;
    } else {
      cz += stepZ;
      nextZ += dtz;
      if (cz < 0 || cz >= cellsZ) break;
    }
    enter = exit;
  }
  return false;
}

}  // namespace isl
