// Bullet's heightfield with its samples kept alongside (the shape reads them
// in place) and the grid exposed, so the capsule queries can visit only the
// cells under a probe. Only the physics folder includes this.
#pragma once

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <utility>
#include <vector>

namespace isl {

namespace detail {
struct HeightSamples {
  std::vector<float> heights;
};
}  // namespace detail

class HeightfieldShape : private detail::HeightSamples, public btHeightfieldTerrainShape {
 public:
  HeightfieldShape(int w, int l, std::vector<float>&& h, float lo, float hi)
      : HeightSamples{std::move(h)},
        btHeightfieldTerrainShape(w, l, heights.data(), 1.0f, lo, hi, 1, PHY_FLOAT, false) {}

  int width() const { return m_heightStickWidth; }
  int length() const { return m_heightStickLength; }
  /// Sample (x, z) in the shape's frame (as Bullet's getVertex places it).
  btVector3 Vertex(int x, int z) const {
    return btVector3(
        (x - m_width * 0.5f) * m_localScaling.x(),
        (heights[size_t(z) * m_heightStickWidth + x] - m_localOrigin.y()) * m_localScaling.y(),
        (z - m_length * 0.5f) * m_localScaling.z());
  }
  /// Cell (x, z) is split along its (x, z+1)-(x+1, z) diagonal, as Bullet
  /// triangulates it by default.
  void CellTriangles(int x, int z, btVector3 (&a)[3], btVector3 (&b)[3]) const {
    a[0] = Vertex(x, z);
    a[1] = Vertex(x, z + 1);
    a[2] = Vertex(x + 1, z);
    b[0] = a[2];
    b[1] = a[1];
    b[2] = Vertex(x + 1, z + 1);
  }
  /// Local x of column 0 and z of row 0.
  btVector3 gridOrigin() const { return Vertex(0, 0); }
  /// First hit of the segment from-to (shape frame) with the surface, walking
  /// the cells under it in order: the fraction along it, and the normal
  /// facing `from`.
  bool Raycast(const btVector3& from, const btVector3& to, btScalar& fraction,
               btVector3& normal) const;
};

}  // namespace isl
