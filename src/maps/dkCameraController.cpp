/*
 * Turns the camera to its target before moving it, as the offset depends on that new rotation.
 */
#include "maps/dkCameraController.hpp"

namespace isl {

constexpr float kStepFraction = 0.1f;

void dkCameraController::FixedUpdate() {
  SceneNode* tgt = target.get();
  if (!tgt) return;
  SceneNode& self = node();
  self.LookAt(tgt->position());
  Vec3 offset = self.InverseTransformDirection(Vec3{0, Height, Distance});
  Vec3 cur = self.position();
  // A gap of 10 units shrinks to 9, then 8.1.
  self.set_position(cur + (tgt->position() + offset - cur) * kStepFraction);
}

}  // namespace isl
