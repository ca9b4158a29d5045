/*
 * Each frame, polls the named control and invokes onClick on its own node's Button if that is
 * interactable; an empty control name does nothing.
 */
#include "content/ButtonControl.hpp"

#include "platform/app/Application.hpp"
#include "platform/scene/SceneNode.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/UiSystem.hpp"

namespace isl::content {

void ButtonControl::Update() {
  if (control.empty() || !app().input().GetButtonDown(control)) return;
  if (const UiSystem* ui = app().FindSystem<UiSystem>(); ui && ui->textInputActive()) return;
  Button* b = node().GetComponent<Button>();
  if (b && b->IsInteractable()) b->onClick.Invoke();
}

}  // namespace isl::content
