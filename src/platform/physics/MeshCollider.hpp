// A static triangle mesh collider (buildings, rocks). Vertices are in the
// node's local frame; indices are three per triangle. It cannot move with a
// dynamic body (a warning is logged and it stays static).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/Collider.hpp"

namespace isl {

class MeshCollider : public Collider {
 public:
  ISL_CLONEABLE(MeshCollider)
  MeshCollider() = default;
  MeshCollider(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    SetMesh(std::move(vertices), std::move(indices));
  }

  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  /// Replaces the mesh; triangles with an index out of range are dropped.
  void SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);

  std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
  Bounds LocalBounds() const override;
  bool staticOnly() const override { return true; }

 private:
  std::vector<Vec3> vertices_;
  std::vector<uint32_t> indices_;
};

}  // namespace isl
