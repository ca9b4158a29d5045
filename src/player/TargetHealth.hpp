// A pop-up target of the training course. It pivots at its foot: up is no
// tilt, down a -90 degree tilt about x, and it turns smoothly between them.
// A minion falls at the first hit while up; a boss has health and a bar
// ("Health/Bar", its width following the health) and falls once its health
// is spent and it stands upright.
#pragma once

#include "platform/audio/AudioClip.hpp"
#include "platform/scene/Ref.hpp"
#include "player/HealthManager.hpp"

namespace isl {

class SceneNode;

class TargetHealth : public HealthManager {
 public:
  ISL_CLONEABLE(TargetHealth)
  void RemapRefs(const CloneMap& m) override {
    HealthManager::RemapRefs(m);
    m.Remap(healthBar);
  }

  bool boss = false;
  /// Played when the target rises or falls.
  AudioClipPtr toggleSound;
  /// A boss's full health.
  float totalHealth = 80;

  /// Tilt about x when down, degrees.
  static constexpr float kDownAngle = -90;
  /// Within this many degrees of upright a boss counts as standing.
  static constexpr float kUprightTolerance = 1;

  void Start() override;
  void Update() override;
  void TakeDamage(Vec3 location, Vec3 direction, float damage) override;
  /// Goes down.
  void Kill();
  /// Rises, a boss with its full health.
  void Revive();

  bool IsDead() const { return dead; }
  float health() const { return health_; }
  /// Whether the board stands (nearly) upright now.
  bool IsUpright() const;

 private:
  void UpdateBar();

  Vec3 targetRotation;
  float health_ = 80;
  Ref<SceneNode> healthBar;
  float originalBarScale = 1;
  bool dead = true;
  bool ready_ = false;
};

}  // namespace isl
