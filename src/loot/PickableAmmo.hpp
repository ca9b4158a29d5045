// An ammunition box lying in the world. Taken through the pick-up list, it
// adds its bullets to the player's pool of its type (the pool limits apply,
// so a full pool swallows the box).
#pragma once

#include "loot/PickupList.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"
#include "player/BulletType.hpp"

namespace isl {

class AnimationDriver;

class PickableAmmo : public Behaviour {
 public:
  ISL_CLONEABLE(PickableAmmo)

  AudioClipPtr grabSound;
  PickupList list;
  BulletType bulletType = BulletType::Ammo_9;
  /// Bullets in the box.
  int Ammo = 20;
  Ref<SceneNode> player;

  void OnClick();
  void Delete();
  bool ground() const { return ground_; }

  void Start() override;
  void RemapRefs(const CloneMap& m) override { m.Remap(list, player, playerAnim); }
  void Update() override;

 private:
  void Bind();
  Ref<AnimationDriver> playerAnim;
  bool ground_ = false;
  bool taken_ = false;
};

}  // namespace isl
