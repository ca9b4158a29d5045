/*
 * Each late update overwrites the shared raw cursor state, leaving it unlocked and visible.
 */
#include "match/CursorForceOn.hpp"

#include "platform/app/Application.hpp"
#include "platform/input/RawInput.hpp"

namespace isl {

void CursorForceOn::LateUpdate() {
  RawInput& raw = app().System<RawInput>();
  raw.cursorLocked = false;
  raw.cursorVisible = true;
}

}  // namespace isl
