/*
 * Decides once per frame, after the updates, who has the pointer. LateUpdate combines Playing()'s
 * verdict with released_, the player's own choice to let go, and writes the result to RawInput's
 * cursor flags. PlaneJumpSystem frees the pointer in its Update, so this later step is what holds
 * it during the fall.
 */
#include "match/MouseCapture.hpp"

#include "plane/PlaneJumpSystem.hpp"
#include "platform/app/Application.hpp"
#include "platform/input/RawInput.hpp"
#include "platform/input/TouchControls.hpp"
#include "platform/scene/SceneNode.hpp"
#include "player/ControlNames.hpp"
#include "player/PlayerHealthManager.hpp"
#include "player/ThirdPersonOrbitCam.hpp"

namespace isl {

bool MouseCapture::Playing() const {
  const ThirdPersonOrbitCam* orbit = orbitCam.get();
  const PlaneJumpSystem* fall = drop.get();
  bool playing = (orbit && orbit->isActiveAndEnabled() && orbit->player) ||
                 (fall && fall->hasJumped() && !fall->hasLanded());
  if (!playing) return false;
  if (const PlayerHealthManager* h = health.get(); h && h->KILLED()) return false;
  if (app().time().timeScale() == 0) return false;
  if (app().System<RawInput>().overlayOwnsInput) return false;
  for (const Ref<SceneNode>& m : menus)
    if (m && m->activeInHierarchy()) return false;
  return true;
}

void MouseCapture::LateUpdate() {
  const bool playing = Playing();
  if (escapeFrees) {
    const TouchControls& in = app().input();
    if (playing && in.GetButtonDown(controls::kPause))
      released_ = !released_;
    else if (released_ && in.GetButtonDown(controls::kFire))
      released_ = false;  // a click in the view: the key map gives no fire for a widget's click
  }
  captured_ = playing && !released_;
  RawInput& raw = app().System<RawInput>();
  raw.cursorLocked = captured_;
  raw.cursorVisible = !captured_;
}

void MouseCapture::OnDisable() {
  // A capture still in force is undone here, since no LateUpdate follows while disabled; a pointer
  // already free is left alone.
  if (!captured_) return;
  captured_ = false;
  RawInput& raw = app().System<RawInput>();
  raw.cursorLocked = false;
  raw.cursorVisible = true;
}

}  // namespace isl
