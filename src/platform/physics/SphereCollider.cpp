#include "platform/physics/SphereCollider.hpp"

#include <btBulletDynamicsCommon.h>

namespace isl {

void SphereCollider::set_radius(float r) {
  r = std::max(0.0f, r);
  if (r == radius_) return;
  radius_ = r;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(Vec3 scale) const {
  float s = std::max(std::fabs(scale.x), std::max(std::fabs(scale.y), std::fabs(scale.z)));
  return std::make_unique<btSphereShape>(std::max(1e-4f, radius_ * s));
}

}  // namespace isl
