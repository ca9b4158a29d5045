/*
 * Tracks which pointer pressed a widget and, at layout time, tints its graphic by state, with
 * disabled winning over pressed.
 */
#include "platform/ui/Selectable.hpp"

#include "platform/scene/SceneNode.hpp"
#include "platform/ui/Canvas.hpp"

namespace isl {

bool GroupsAllowInteraction(const SceneNode& node) {
  for (const SceneNode* n = &node; n; n = n->parent()) {
    if (auto* g = n->GetComponent<CanvasGroup>(); g && g->enabled()) {
      // Nearest group first: its own block counts even when it ignores the groups above it.
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) return true;
    }
  }
  return true;
}

bool Selectable::IsInteractable() const {
  return interactable && GroupsAllowInteraction(node());
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (!IsInteractable()) return;
  pressed_ = true;
  pressPointer_ = e.pointerId;
}

void Selectable::OnPointerUp(PointerEventData& e) {
  // Another finger lifting must not release this press.
  if (e.pointerId == pressPointer_) pressed_ = false;
}

void Selectable::DriveLayout() {
  Graphic* g = targetGraphic.get();
  if (!g) g = node().GetComponent<Graphic>();
  if (!g) return;
  if (!IsInteractable())
    g->tint = disabledColor;
  else if (pressed_)
    g->tint = pressedColor;
  else
    g->tint = normalColor;
}

}  // namespace isl
