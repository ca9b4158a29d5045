/*
 * Runs the click handlers only while the button is interactable.
 */
#include "platform/ui/Button.hpp"

namespace isl {

void Button::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace isl
