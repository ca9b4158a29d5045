// A wearable item lying in the world: a helmet (armour points and the helmet
// model on the head) or a backpack (the bag model). It settles on the
// ground, offers itself in the pick-up list within 2 units of the player,
// and is consumed when its button is tapped.
#pragma once

#include "loot/PickupList.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {

class PickableItem : public Behaviour {
 public:
  ISL_CLONEABLE(PickableItem)

  enum class ItemType { Helmet = 0, Bag = 1 };

  AudioClipPtr grabSound;
  /// PickViewRoot, ButtomSample, ItemView, icon, button and show.
  PickupList list;
  /// Index of the outfit part shown when worn (helmet or bag model).
  int ItemID = 0;
  /// Armour points of a helmet; replace whatever armour is left.
  int itemHealth = 100;
  /// Height above the ground at which the item rests.
  float collHeight = 0.2f;
  ItemType itemT = ItemType::Helmet;
  Ref<SceneNode> player;

  void OnClick();
  /// Removes this item's button from the list.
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
