#include "platform/physics/TerrainCollider.hpp"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "platform/core/Log.hpp"
#include "platform/physics/HeightfieldShape.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

bool TerrainCollider::SetHeights(int resolutionX, int resolutionZ, Vec3 size,
                                 std::vector<float> heights) {
  if (resolutionX < 2 || resolutionZ < 2 || size.x <= 0 || size.z <= 0 ||
      heights.size() != size_t(resolutionX) * size_t(resolutionZ)) {
    Log::Error("TerrainCollider: needs at least 2x2 samples, a positive size and " +
               std::to_string(size_t(std::max(resolutionX, 0)) * size_t(std::max(resolutionZ, 0))) +
               " heights; got " + std::to_string(heights.size()));
    return false;
  }
  resX_ = resolutionX;
  resZ_ = resolutionZ;
  size_ = size;
  heights_ = std::move(heights);
  auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
  minH_ = *lo;
  maxH_ = *hi;
  // A flat terrain still needs some thickness for Bullet's bounds.
  if (maxH_ - minH_ < 1e-3f) maxH_ = minH_ + 1e-3f;
  ShapeChanged();
  return true;
}

Bounds TerrainCollider::LocalBounds() const {
  return Bounds::FromMinMax(center() + Vec3{0, minH_, 0}, center() + Vec3{size_.x, maxH_, size_.z});
}

float TerrainCollider::SampleHeight(float worldX, float worldZ) const {
  if (resX_ < 2) return node().position().y;
  Vec3 local = node().InverseTransformPoint({worldX, 0, worldZ}) - center();
  float gx = Clamp(local.x / size_.x, 0.0f, 1.0f) * (resX_ - 1);
  float gz = Clamp(local.z / size_.z, 0.0f, 1.0f) * (resZ_ - 1);
  int x0 = std::min(static_cast<int>(gx), resX_ - 2);
  int z0 = std::min(static_cast<int>(gz), resZ_ - 2);
  float fx = gx - x0, fz = gz - z0;
  float h00 = HeightAt(x0, z0), h10 = HeightAt(x0 + 1, z0);
  float h01 = HeightAt(x0, z0 + 1), h11 = HeightAt(x0 + 1, z0 + 1);
  float h = LerpUnclamped(LerpUnclamped(h00, h10, fx), LerpUnclamped(h01, h11, fx), fz);
  return node().TransformPoint(center() + Vec3{0, h, 0}).y;
}

std::unique_ptr<btCollisionShape> TerrainCollider::CreateShape(Vec3 /*scale*/) const {
  if (resX_ < 2) return std::make_unique<btEmptyShape>();
  auto shape =
      std::make_unique<HeightfieldShape>(resX_, resZ_, std::vector<float>(heights_), minH_, maxH_);
  shape->setLocalScaling(btVector3(size_.x / (resX_ - 1), 1.0f, size_.z / (resZ_ - 1)));
  shape->buildAccelerator();
  return shape;
}

}  // namespace isl
