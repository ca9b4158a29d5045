/*
 * Takes an ammunition box from lying in the world to being used up. Update first needs the list
 * references, then settles the box, then adds or removes its button; a tap on that button runs
 * OnClick, which hands over the bullets and destroys the node. Once taken_ is set, both Update and
 * OnClick return at once.
 */
#include "loot/PickableAmmo.hpp"

#include "loot/LootCommon.hpp"
#include "platform/animation/AnimationDriver.hpp"
#include "platform/app/Application.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/scene/SceneNode.hpp"
#include "player/PlayerHealthManager.hpp"

namespace isl {

void PickableAmmo::Bind() {
  player = app().Find("Player");
  if (SceneNode* p = player.get()) playerAnim = p->GetComponentInChildren<AnimationDriver>(true);
  if (list.PickViewRoot && list.ButtomSample) {
    list.BindContent();
    node().set_layer(loot::kIgnoreRaycastLayer);
  }
}

void PickableAmmo::Start() {
  Bind();
}

void PickableAmmo::Update() {
  if (taken_) return;  // gone at the end of this frame; no new button
  if (!list.Ready(app(), false)) {
    Bind();
    return;
  }
  if (!ground_) ground_ = loot::SettleStep(node(), 0);
  if (!loot::ListingChanges(list, node(), player.get())) return;
  // The handler holds a Ref and tests it, because the button belongs to the list and not to the
  // box.
  loot::UpdateListing(list, node(), player.get(), [self = Ref<PickableAmmo>(this)] {
    if (self) self->OnClick();
  });
}

void PickableAmmo::OnClick() {
  if (taken_) return;
  taken_ = true;
  if (AnimationDriver* anim = playerAnim.get()) anim->SetTrigger("Pickup");
  SceneNode* p = player.get();
  // The shared instance is asked only when no player node is known.
  PlayerHealthManager* health = p ? p->GetComponentInChildren<PlayerHealthManager>(true)
                                  : PlayerHealthManager::Instance(app());
  if (health) health->addAmmo(bulletType, Ammo);
  if (grabSound) PlayClipAtPoint(app(), grabSound, node().position(), 1);
  Delete();
  app().Destroy(node());
}

void PickableAmmo::Delete() {
  list.Remove(app());
  list.show = false;
}

}  // namespace isl
