/*
 * Watches the health manager's hit counter and, when it changes, shows the wedge and restarts its
 * countdown. LateUpdate then re-aims and fades it each frame until Show(0) hides it.
 */
#include "player/DamageIndicator.hpp"

#include <algorithm>
#include <cmath>

#include "platform/app/Application.hpp"
#include "platform/scene/SceneNode.hpp"
#include "platform/ui/Image.hpp"
#include "player/PlayerHealthManager.hpp"

namespace isl {

void DamageIndicator::Start() {
  // Hits taken before the start count as seen, so they raise no wedge.
  if (PlayerHealthManager* h = health.get()) seenHits_ = h->hitsTaken();
  Show(0);
}

void DamageIndicator::Show(float alpha) {
  if (Image* w = wedge.get()) {
    w->color.a = alpha;
    w->node().SetActive(alpha > 0);
  }
}

void DamageIndicator::LateUpdate() {
  PlayerHealthManager* h = health.get();
  if (!h) return;
  if (h->hitsTaken() != seenHits_) {
    seenHits_ = h->hitsTaken();
    remaining_ = kShowSeconds;
  }
  if (remaining_ <= 0) return;
  // Scaled time: a paused game keeps the wedge as it was.
  remaining_ = std::max(remaining_ - app().time().deltaTime(), 0.0f);
  SceneNode* cam = app().FindWithTag("MainCamera");
  if (cam) {
    Vec3 to = h->lastHitFrom() - h->node().position();
    Vec3 fwd = cam->forward(), right = cam->right();
    // Only x and z count, so height is ignored. A hit from straight right gives ahead 0 and an
    // angle of -90, a clockwise quarter turn; with almost no offset the previous angle stays.
    float ahead = to.x * fwd.x + to.z * fwd.z, side = to.x * right.x + to.z * right.z;
    if (std::fabs(ahead) + std::fabs(side) > 1e-4f)
      angle_ = -std::atan2(side, ahead) * 57.29578f;  // counter-clockwise: to the left
    node().set_localEulerAngles({0, 0, angle_});
  }
  // Full for the first half, then fading out.
  Show(std::min(1.0f, 2 * remaining_ / kShowSeconds) * 0.85f);
}

}  // namespace isl
