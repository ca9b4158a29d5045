/*
 * Turns window events that carry no SDL types into RawInput state. A frame calls Begin, then Apply
 * for each event, then End, with the sizes set beforehand because positions are computed from
 * them. Mouse and finger state lives here between frames, and End copies it out as the pointer
 * list.
 */
#include "platform/render/WindowInput.hpp"

#include <algorithm>
#include <vector>

namespace isl {

void WindowInput::SetSizes(int ww, int wh, int dw, int dh) {
  windowW_ = ww;
  windowH_ = wh;
  drawableW_ = dw;
  drawableH_ = dh;
}

void WindowInput::Begin(RawInput& raw) {
  raw.BeginGather();
  // Drops fingers that were lifted in the previous frame; End has reported them once with down
  // false by then.
  for (auto it = touches_.begin(); it != touches_.end();)
    it = it->second.down ? std::next(it) : touches_.erase(it);
}

int WindowInput::FreeTouchId() const {
  for (int id = 1;; ++id) {
    bool used = false;
    for (auto& [finger, p] : touches_) used |= p.id == id;
    if (!used) return id;
  }
}

void WindowInput::Apply(RawInput& raw, const WindowEvent& e) {
  using K = WindowEvent::Kind;
  float s = Scale();
  switch (e.kind) {
    case K::KeyDown:
      raw.keysHeld.insert(e.key);
      break;
    case K::KeyUp:
      raw.keysHeld.erase(e.key);
      break;
    case K::Text:
      raw.textTyped += e.key;
      break;
    case K::MouseMove:
      hasMouse_ = true;
      // Event y runs down from the top, so it is subtracted from the drawable height to count from
      // the bottom.
      mouse_.position = {e.x * s, drawableH_ - e.y * s};
      raw.mouseDelta += Vec2{e.dx, -e.dy} * s;
      break;
    case K::MouseDown:
    case K::MouseUp: {
      bool down = e.kind == K::MouseDown;
      hasMouse_ = true;
      mouse_.position = {e.x * s, drawableH_ - e.y * s};
      if (e.button == 1) mouse_.down = down;
      if (e.button == 3) raw.mouseRight = down;
      break;
    }
    case K::Wheel:
      raw.wheel += e.dy;
      break;
    case K::FingerDown:
    case K::FingerMove:
    case K::FingerUp: {
      auto it = touches_.find(e.finger);
      if (it == touches_.end()) {
        if (e.kind == K::FingerUp) break;
        RawPointer p;
        p.id = FreeTouchId();
        p.isTouch = true;
        it = touches_.emplace(e.finger, p).first;
      }
      // Finger coordinates are fractions from 0 to 1: x = 0.5 in a drawable 800 wide lands at 400.
      it->second.position = {e.x * drawableW_, (1 - e.y) * drawableH_};
      it->second.down = e.kind != K::FingerUp;
      break;
    }
    case K::FocusLost:
      // Keys released while another window had focus would otherwise stay held.
      raw.keysHeld.clear();
      // Buttons are let go too, as their release may happen outside this window.
      mouse_.down = false;
      raw.mouseRight = false;
      break;
    case K::MouseLeft:
      hasMouse_ = mouse_.down;
      break;
  }
}

void WindowInput::End(RawInput& raw) const {
  raw.pointers.clear();
  if (hasMouse_) raw.pointers.push_back(mouse_);
  std::vector<RawPointer> fingers;
  for (auto& [finger, p] : touches_) fingers.push_back(p);
  // Orders fingers by their small reused id instead of the map's order, so the list is steady; the
  // mouse, if present, stays first.
  std::sort(fingers.begin(), fingers.end(), [](auto& a, auto& b) { return a.id < b.id; });
  raw.pointers.insert(raw.pointers.end(), fingers.begin(), fingers.end());
}

}  // namespace isl
