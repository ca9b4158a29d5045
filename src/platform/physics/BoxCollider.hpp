// A box collider: full size on each local axis around the centre.
#pragma once

#include "platform/physics/Collider.hpp"

namespace isl {

class BoxCollider : public Collider {
 public:
  ISL_CLONEABLE(BoxCollider)
  BoxCollider() = default;
  explicit BoxCollider(Vec3 size, Vec3 center = {}) : size_(size) { set_center(center); }

  /// Full edge lengths, local units.
  Vec3 size() const { return size_; }
  void set_size(Vec3 s);

  std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
  Bounds LocalBounds() const override { return {center(), size_ * 0.5f}; }

 private:
  Vec3 size_ = Vec3::One();
};

}  // namespace isl
