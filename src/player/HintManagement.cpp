/*
 * Shows a message panel on player contact and schedules its removal. The first contact starts the
 * routine; later ones only refresh the text and the panel.
 */
#include "player/HintManagement.hpp"

#include "platform/app/Application.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/scene/SceneNode.hpp"
#include "platform/ui/Text.hpp"

namespace isl {

void HintManagement::Start() {
  player = app().FindWithTag("Player");
  if (SceneNode* ui = InfoUI.get()) txt = ui->GetComponentInChildren<Text>(true);
}

bool HintManagement::IsPlayer(const Collider& c) const {
  SceneNode* p = player.get();
  return p && c.BelongsTo(*p);
}

void HintManagement::OnTriggerStay(Collider& other) {
  if (!IsPlayer(other)) return;
  // The flag is never cleared, so repeated contacts neither start a second routine nor extend the
  // delay, which runs from the first contact.
  if (!show) {
    show = true;
    StartRoutine(HideLater());
  }
  if (Text* t = txt.get()) t->text = message;
  if (SceneNode* ui = InfoUI.get()) ui->SetActive(true);
}

TimedRoutine HintManagement::HideLater() {
  co_await WaitForSeconds(kShowSeconds);
  if (SceneNode* ui = InfoUI.get()) ui->SetActive(false);
  node().SetActive(false);
}

}  // namespace isl
