// The HUD's damage direction: a red wedge around the screen's middle that
// points to where the last hit came from, relative to the view (up: ahead,
// right: to the right), and fades out over a second and a half of game time.
// It follows the attacker while it fades, and stands still with the game
// when paused.
#pragma once

#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {

class Image;
class PlayerHealthManager;
class SceneNode;

class DamageIndicator : public Behaviour {
 public:
  ISL_CLONEABLE(DamageIndicator)
  void RemapRefs(const CloneMap& m) override {
    Behaviour::RemapRefs(m);
    m.Remap(health, wedge);
  }

  Ref<PlayerHealthManager> health;
  /// The wedge's image, a child of this node (which turns about the middle).
  Ref<Image> wedge;
  static constexpr float kShowSeconds = 1.5f;

  /// Seconds of showing left (0: hidden).
  float remaining() const { return remaining_; }
  /// The wedge's screen angle, degrees counter-clockwise from straight up.
  float angle() const { return angle_; }

  void Start() override;
  void LateUpdate() override;

 private:
  void Show(float alpha);
  int seenHits_ = 0;
  float remaining_ = 0;
  float angle_ = 0;
};

}  // namespace isl
