/*
 * Lets a kit sink to the ground, offers it in the pick-up list while the player is near and hands
 * it over once. Update retries the binding until the list is ready, and only then settles the kit
 * and updates its entry.
 */
#include "loot/AidKit.hpp"

#include "loot/LootCommon.hpp"
#include "platform/app/Application.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/scene/SceneNode.hpp"
#include "player/PlayerHealthManager.hpp"

namespace isl {

void AidKit::Bind() {
  if (list.PickViewRoot && list.ButtomSample) {
    player = app().Find("Player");
    list.BindContent();
    node().set_layer(loot::kIgnoreRaycastLayer);
  }
}

void AidKit::Start() {
  Bind();
}

void AidKit::Update() {
  if (taken_) return;  // gone at the end of this frame; no new button
  if (!list.Ready(app(), true)) {
    Bind();
    return;
  }
  if (!ground_) ground_ = loot::SettleStep(node(), 0);
  if (!loot::ListingChanges(list, node(), player.get())) return;
  // The button holds a Ref, so a click that comes after the kit is gone does nothing.
  loot::UpdateListing(list, node(), player.get(), [self = Ref<AidKit>(this)] {
    if (self) self->OnClick();
  });
}

void AidKit::OnClick() {
  if (taken_) return;
  // Set first, because the object lasts until the end of the frame and a second click must not
  // give another kit.
  taken_ = true;
  SceneNode* p = player.get();
  PlayerHealthManager* health = p ? p->GetComponentInChildren<PlayerHealthManager>(true)
                                  : PlayerHealthManager::Instance(app());
  if (health) health->addAIdkit();
  if (grabSound) PlayClipAtPoint(app(), grabSound, node().position(), 1);
  Delete();
  app().Destroy(node());
}

void AidKit::Delete() {
  list.Remove(app());
  list.show = false;
}

}  // namespace isl
