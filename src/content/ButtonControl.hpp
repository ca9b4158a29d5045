// Presses a menu button when a named control goes down, so input replays,
// the autopilot and tests reach a menu the way a tap does. A control pressed
// while a text field has the keyboard (the name prompt) presses nothing.
#pragma once

#include <string>

#include "platform/scene/Behaviour.hpp"

namespace isl::content {

class ButtonControl : public Behaviour {
 public:
  ISL_CLONEABLE(ButtonControl)
  /// The control name (see player/ControlNames.hpp).
  std::string control;
  void Update() override;
};

}  // namespace isl::content
