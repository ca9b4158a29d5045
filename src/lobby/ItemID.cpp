/*
 * Drives one wardrobe item's toggle and lock overlay through short delayed routines. A lock state
 * lands after 0.15 s and a selection after 0.2 s, so when both start together the item is locked
 * or unlocked before its toggle goes on.
 */
#include "lobby/ItemID.hpp"

namespace isl {

void ItemID::Awake() {
  DefineOperation("Select", [this] { Select(); });
  DefineOperation("UnlockByAd", [this] { UnlockByAd(); });
}

void ItemID::Start() {
  EnsureToggle();
}

// Cached after the first find; while no toggle is found, each call searches again.
Toggle* ItemID::EnsureToggle() {
  if (!t) t = node().GetComponentInChildren<Toggle>(true);
  return t.get();
}

void ItemID::SetUnlocked(bool on) {
  Unlocked = on;
  if (lockIcon) lockIcon->SetActive(!on);
  if (Toggle* tg = EnsureToggle()) tg->interactable = on;
}

TimedRoutine ItemID::ApplyLockState(int L) {
  co_await WaitForSeconds(0.15f);
  SetUnlocked(L >= unlockLevel);
}

void ItemID::setPlayerLevel(int playerLevel) {
  StartRoutine(ApplyLockState(playerLevel));
}

TimedRoutine ItemID::SelectDelay() {
  co_await WaitForSeconds(0.2f);
  if (Toggle* tg = EnsureToggle()) tg->set_isOn(true);
}

void ItemID::Select() {
  StartRoutine(SelectDelay());
}

void ItemID::UnlockByAd() {
  SetUnlocked(true);
}

bool ItemID::isOn() const {
  return t && t->isOn();
}

}  // namespace isl
