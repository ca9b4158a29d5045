/*
 * Clamps a capsule's dimensions and derives its local bounds and Bullet shape from them; setters
 * report a shape change only when the clamped value differs.
 */
#include "platform/physics/CapsuleCollider.hpp"

#include <btBulletDynamicsCommon.h>

namespace isl {

void CapsuleCollider::set_radius(float r) {
  r = std::max(0.0f, r);
  if (r == radius_) return;
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::set_height(float h) {
  h = std::max(0.0f, h);
  if (h == height_) return;
  height_ = h;
  ShapeChanged();
}

void CapsuleCollider::set_direction(int axis) {
  axis = Clamp(axis, 0, 2);
  if (axis == direction_) return;
  direction_ = axis;
  ShapeChanged();
}

Bounds CapsuleCollider::LocalBounds() const {
  // A height under twice the radius acts as a sphere: radius 0.5 and height 0.6 give half 0.5, not
  // 0.3.
  float half = std::max(height_ * 0.5f, radius_);
  Vec3 e{radius_, radius_, radius_};
  e[direction_] = half;
  return {center(), e};
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(Vec3 scale) const {
  Vec3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
  float along = s[direction_];
  // The section must stay round, so the larger cross scale wins: the default capsule under scale
  // (1, 1, 3) gets r 1.5 and straight 0, a sphere.
  float across = 0;
  for (int i = 0; i < 3; ++i)
    if (i != direction_) across = std::max(across, s[i]);
  float r = std::max(1e-4f, radius_ * across);
  // Bullet's capsule height is the straight part between the two caps.
  float straight = std::max(0.0f, height_ * along - 2.0f * r);
  switch (direction_) {
    case 0:
      return std::make_unique<btCapsuleShapeX>(r, straight);
    case 2:
      return std::make_unique<btCapsuleShapeZ>(r, straight);
    default:
      return std::make_unique<btCapsuleShape>(r, straight);
  }
}

}  // namespace isl
