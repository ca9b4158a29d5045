// A capsule collider: `height` is the full length tip to tip (at least twice
// the radius), along the local axis `direction` (0 x, 1 y, 2 z).
#pragma once

#include "platform/physics/Collider.hpp"

namespace isl {

class CapsuleCollider : public Collider {
 public:
  ISL_CLONEABLE(CapsuleCollider)
  CapsuleCollider() = default;
  CapsuleCollider(float radius, float height, Vec3 center = {}) : radius_(radius), height_(height) {
    set_center(center);
  }

  float radius() const { return radius_; }
  void set_radius(float r);
  float height() const { return height_; }
  void set_height(float h);
  int direction() const { return direction_; }
  void set_direction(int axis);

  std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
  Bounds LocalBounds() const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace isl
