/*
 * Keeps the ids of the fingers that went down on the button; while any remain, Contribute adds a
 * non-empty buttonName to the frame's held names.
 */
#include "platform/ui/TouchButton.hpp"

#include "platform/input/TouchControls.hpp"

namespace isl {

void TouchButton::OnPointerDown(PointerEventData& e) {
  if (!IsInteractable()) return;
  fingers_.insert(e.pointerId);
}

void TouchButton::OnPointerUp(PointerEventData& e) {
  fingers_.erase(e.pointerId);
}

void TouchButton::DriveLayout() {
  pressed_ = !fingers_.empty();
  Selectable::DriveLayout();
}

void TouchButton::Contribute(InputFrame& frame) {
  if (!fingers_.empty() && !buttonName.empty()) frame.held.insert(buttonName);
}

}  // namespace isl
