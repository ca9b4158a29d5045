/*
 * Runs a wearable item through the same steps as the ammunition box: find the list, settle, offer
 * a button, and on a tap dress the player and disappear. The node is destroyed only at the end of
 * the frame, so taken_ guards the time between the tap and that moment.
 */
#include "loot/PickableItem.hpp"

#include "lobby/ClothManager.hpp"
#include "loot/LootCommon.hpp"
#include "platform/app/Application.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/scene/SceneNode.hpp"
#include "player/PlayerHealthManager.hpp"

namespace isl {

void PickableItem::Bind() {
  player = app().Find("Player");
  if (list.PickViewRoot && list.ButtomSample) {
    list.BindContent();
    // Shots and probes pass through lying loot.
    node().set_layer(loot::kIgnoreRaycastLayer);
  }
}

void PickableItem::Start() {
  Bind();
}

void PickableItem::Update() {
  if (taken_) return;  // gone at the end of this frame; no new button
  // On a frame where the list references are missing, the item neither settles nor offers itself;
  // Bind also looks the player up again.
  if (!list.Ready(app(), true)) {
    Bind();
    return;
  }
  if (!ground_) ground_ = loot::SettleStep(node(), collHeight);
  if (!loot::ListingChanges(list, node(), player.get())) return;
  loot::UpdateListing(list, node(), player.get(), [self = Ref<PickableItem>(this)] {
    if (self) self->OnClick();
  });
}

void PickableItem::OnClick() {
  if (taken_) return;  // a second tap before the item is gone takes nothing
  taken_ = true;
  SceneNode* p = player.get();
  // Stays null without a player or an outfit; a helmet then still gives its armour, while a bag
  // changes nothing.
  ClothManager* cloth = p ? p->GetComponentInChildren<ClothManager>(true) : nullptr;
  if (itemT == ItemType::Helmet) {
    if (cloth) cloth->SetHatsHelment(ItemID);
    PlayerHealthManager* health = p ? p->GetComponentInChildren<PlayerHealthManager>(true)
                                    : PlayerHealthManager::Instance(app());
    if (health) health->ExtraHelth = static_cast<float>(itemHealth);
  } else if (cloth) {
    cloth->SetBag(ItemID);
  }
  if (grabSound) PlayClipAtPoint(app(), grabSound, node().position(), 1);
  Delete();
  app().Destroy(node());
}

void PickableItem::Delete() {
  list.Remove(app());
  list.show = false;
}

}  // namespace isl
