// A sphere collider. Under non-uniform scale the radius follows the largest axis.
#pragma once

#include "platform/physics/Collider.hpp"

namespace isl {

class SphereCollider : public Collider {
 public:
  ISL_CLONEABLE(SphereCollider)
  SphereCollider() = default;
  explicit SphereCollider(float radius, Vec3 center = {}) : radius_(radius) { set_center(center); }

  float radius() const { return radius_; }
  void set_radius(float r);

  std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const override;
  Bounds LocalBounds() const override { return {center(), Vec3::One() * radius_}; }

 private:
  float radius_ = 0.5f;
};

}  // namespace isl
