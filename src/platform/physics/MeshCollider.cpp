/*
 * Turns a triangle list into a static Bullet mesh shape. SetMesh filters the indices once, so
 * CreateShape can copy them without checking again. Each shape gets its own scaled copy of the
 * vertices, independent of later changes to the collider; ShapeChanged is what makes the world ask
 * for a new one.
 */
#include "platform/physics/MeshCollider.hpp"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Log.hpp"

namespace isl {

namespace {
// Bullet's mesh shape reads the arrays in place, so they live with the shape.
struct MeshData {
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  btTriangleIndexVertexArray array;
};

// MeshData must stay the first base: it is built before the Bullet shape that points into it and
// destroyed after it. Prepare runs only once the data has moved in, since the shape keeps the
// address of this object's own array.
class OwnedMeshShape : private MeshData, public btBvhTriangleMeshShape {
 public:
  // The arrays (a base constructed first) are set up by a static function:
  // no member function may run on the shape before its bases are built.
  explicit OwnedMeshShape(MeshData&& d)
      : MeshData(std::move(d)),
        btBvhTriangleMeshShape(Prepare(static_cast<MeshData&>(*this)), true) {}

 private:
  static btTriangleIndexVertexArray* Prepare(MeshData& d) {
    auto& indices = d.indices;
    auto& vertices = d.vertices;
    auto& array = d.array;
    btIndexedMesh m;
    m.m_numTriangles = static_cast<int>(indices.size() / 3);
    m.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
    m.m_triangleIndexStride = 3 * sizeof(int);
    m.m_numVertices = static_cast<int>(vertices.size() / 3);
    m.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
    m.m_vertexStride = 3 * sizeof(btScalar);
    array.addIndexedMesh(m, PHY_INTEGER);
    return &array;
  }
};
}  // namespace

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
  std::vector<uint32_t> kept;
  kept.reserve(indices.size());
  size_t dropped = 0;
  // Written as i + 2 < size because size - 2 would wrap around for lists shorter than two.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() ||
        indices[i + 2] >= vertices.size()) {
      ++dropped;
      continue;
    }
    kept.insert(kept.end(), {indices[i], indices[i + 1], indices[i + 2]});
  }
  // Leftover indices count as one more triangle: 8 indices with one bad triple report 2.
  if (dropped || indices.size() % 3)
    Log::Warning("MeshCollider: dropped " + std::to_string(dropped + (indices.size() % 3 ? 1 : 0)) +
                 " malformed triangle(s)");
  vertices_ = std::move(vertices);
  indices_ = std::move(kept);
  ShapeChanged();
}

// Covers every vertex, including those no kept triangle uses, so the box can be larger than the
// surface.
Bounds MeshCollider::LocalBounds() const {
  if (vertices_.empty()) return {center(), {}};
  Vec3 lo = vertices_[0], hi = vertices_[0];
  for (Vec3 v : vertices_) {
    lo = Min(lo, v);
    hi = Max(hi, v);
  }
  Bounds b = Bounds::FromMinMax(lo, hi);
  b.center += center();
  return b;
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(Vec3 scale) const {
  // With no triangles left there is nothing to build a tree from; the empty shape collides with
  // nothing.
  if (indices_.empty()) return std::make_unique<btEmptyShape>();
  MeshData d;
  d.vertices.reserve(vertices_.size() * 3);
  for (Vec3 v : vertices_) {
    // Scale is baked into the vertices, so a new scale needs a new shape. The centre is left out
    // here, as ShapeOrigin supplies it.
    Vec3 s = Scale(v, scale);
    d.vertices.insert(d.vertices.end(), {s.x, s.y, s.z});
  }
  d.indices.assign(indices_.begin(), indices_.end());
  return std::make_unique<OwnedMeshShape>(std::move(d));
}

}  // namespace isl
