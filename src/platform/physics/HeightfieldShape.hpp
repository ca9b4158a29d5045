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
  /// Cell (x, z) is split along its (x, z+1)-(x+1, z) diagonal, as Bullet
  /// triangulates it by default.
  void CellTriangles(int x, int z, btVector3 (&a)[3], btVector3 (&b)[3]) const {
    getVertex(x, z, a[0]);
    getVertex(x, z + 1, a[1]);
    getVertex(x + 1, z, a[2]);
    b[0] = a[2];
    b[1] = a[1];
    getVertex(x + 1, z + 1, b[2]);
  }
  /// Local x of column 0 and z of row 0, and the cell size.
  btVector3 gridOrigin() const {
    btVector3 v;
    getVertex(0, 0, v);
    return v;
  }
};

}  // namespace isl
