// An aid kit lying in the world. Taken through the pick-up list it gives the
// player one more kit, up to five; with five carried it is used up all the same.
#pragma once

#include "loot/PickupList.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {

class AidKit : public Behaviour {
 public:
  ISL_CLONEABLE(AidKit)

  AudioClipPtr grabSound;
  PickupList list;
  Ref<SceneNode> player;

  void OnClick();
  void Delete();
  bool ground() const { return ground_; }

  void Start() override;
  void RemapRefs(const CloneMap& m) override { m.Remap(list, player); }
  void Update() override;

 private:
  void Bind();
  bool ground_ = false;
  bool taken_ = false;
};

}  // namespace isl
