// A heightfield terrain. The node's position is the terrain's corner with the
// smallest x and z; samples are `resolutionX` by `resolutionZ` heights in world
// units above the node, row by row along x (index = z * resolutionX + x),
// spread evenly over `size.x` by `size.z` world units.
#pragma once

#include <vector>

#include "platform/physics/Collider.hpp"

namespace isl {

class TerrainCollider : public Collider {
 public:
  ISL_CLONEABLE(TerrainCollider)
  TerrainCollider() = default;
  TerrainCollider(int resolutionX, int resolutionZ, Vec3 size, std::vector<float> heights) {
    SetHeights(resolutionX, resolutionZ, size, std::move(heights));
  }

  int resolutionX() const { return resX_; }
  int resolutionZ() const { return resZ_; }
  /// Extent in x and z; y is ignored (heights are absolute).
  Vec3 size() const { return size_; }
  const std::vector<float>& heights() const { return heights_; }
  /// Replaces the samples. Needs at least 2 by 2 samples and a positive size;
  /// otherwise logs an error and keeps the previous terrain.
  bool SetHeights(int resolutionX, int resolutionZ, Vec3 size, std::vector<float> heights);
  /// Bilinear terrain height at a world x, z (clamped to the terrain), world units.
  float SampleHeight(float worldX, float worldZ) const;
  /// Height sample at grid index, local units.
  float HeightAt(int x, int z) const { return heights_[size_t(z) * resX_ + x]; }

  std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
  Bounds LocalBounds() const override;
  Vec3 ShapeOrigin() const override { return LocalBounds().center; }
  bool staticOnly() const override { return true; }

 private:
  int resX_ = 0, resZ_ = 0;
  Vec3 size_;
  std::vector<float> heights_;
  float minH_ = 0, maxH_ = 0;
};

}  // namespace isl
