#include "platform/physics/BoxCollider.hpp"

#include <btBulletDynamicsCommon.h>

namespace isl {

void BoxCollider::set_size(Vec3 s) {
  s = Max(s, Vec3{0, 0, 0});
  if (s == size_) return;
  size_ = s;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(Vec3 scale) const {
  Vec3 half = Scale(size_, {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)}) * 0.5f;
  // Bullet keeps a margin inside the box; very thin boxes need a smaller one.
  float thinnest = std::min(half.x, std::min(half.y, half.z));
  auto shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
  shape->setMargin(std::max(0.001f, std::min(0.04f, thinnest * 0.5f)));
  return shape;
}

}  // namespace isl
