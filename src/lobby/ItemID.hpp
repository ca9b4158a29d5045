// ItemID: one selectable item button of a wardrobe panel: its item number,
// the rank that unlocks it and its lock overlay. Lock states are never
// stored: each tab opening applies them again from the profile's rank.
#pragma once

#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/scene/SceneNode.hpp"
#include "platform/ui/Toggle.hpp"

namespace isl {

class ItemID : public Behaviour {
 public:
  ISL_CLONEABLE(ItemID)
  void RemapRefs(const CloneMap& m) override {
    Behaviour::RemapRefs(m);
    m.Remap(lockIcon, t);
  }
  /// The item's number in its category (1-based, as the profile counts).
  int ID = 0;
  /// The lowest profile rank (0-based) at which the item can be selected.
  int unlockLevel = 0;
  /// Lock overlay; may be unset.
  Ref<SceneNode> lockIcon;

  void Awake() override;
  /// Takes the item's toggle.
  void Start() override;

  /// Waits 0.15 s, then locks the item when L < unlockLevel, else unlocks it.
  TimedRoutine ApplyLockState(int L);
  void setPlayerLevel(int playerLevel);
  /// Waits 0.2 s, then switches the toggle on.
  TimedRoutine SelectDelay();
  void Select();
  /// Unlocks until the next lock state is applied.
  void UnlockByAd();
  bool isOn() const;

  bool unlocked() const { return Unlocked; }
  Toggle* toggle() const { return t.get(); }

 private:
  void SetUnlocked(bool on);
  /// The toggle, looked up again if the first frame has not come yet.
  Toggle* EnsureToggle();
  Ref<Toggle> t;
  bool Unlocked = false;
};

}  // namespace isl
