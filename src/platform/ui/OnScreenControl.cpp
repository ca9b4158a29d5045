/*
 * Registers a control for input while it is enabled and passes the frame on only if it is
 * interactable.
 */
#include "platform/ui/OnScreenControl.hpp"

#include "platform/app/Application.hpp"
#include "platform/ui/UiSystem.hpp"

namespace isl {

void OnScreenControl::OnEnable() {
  app().System<UiSystem>().AddContributor(this);
}

void OnScreenControl::OnDisable() {
  Selectable::OnDisable();
  Release();
  if (auto* ui = app().FindSystem<UiSystem>()) ui->RemoveContributor(this);
}

void OnScreenControl::ContributeInput(InputFrame& frame) {
  // Tested on each call, so a held control lets go once it is gated.
  if (!IsInteractable()) {
    Release();
    pressed_ = false;
    return;
  }
  Contribute(frame);
}

}  // namespace isl
