/*
 * Moves and turns the node part of the way toward its target after each frame's updates.
 */
#include "maps/CameraFollow.hpp"

#include "platform/app/Application.hpp"

namespace isl {

void CameraFollow::LateUpdate() {
  SceneNode* tgt = target.get();
  if (!tgt) return;
  SceneNode& self = node();
  Vec3 desired = tgt->position() + tgt->rotation() * offset;
  // The clamp prevents overshoot: at speed 5, 0.02 s gives 0.1, and 0.5 s gives 1, not 2.5.
  float t = Clamp01(smoothSpeed * app().time().deltaTime());
  Vec3 cur = self.position();
  self.set_position(cur + (desired - cur) * t);
  self.set_rotation(Lerp(self.rotation(), tgt->rotation(), t));
}

}  // namespace isl
