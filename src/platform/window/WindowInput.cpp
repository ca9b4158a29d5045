/*
 * Folds window events into RawInput one frame at a time: Begin settles what the last frame left
 * over, Apply takes each event, and End publishes the pointers. Keys, text, wheel, motion and the
 * right button go straight into RawInput, while the mouse pointer and the fingers are kept here
 * between frames and copied out by End. Positions become drawable pixels, so SetSizes belongs
 * before the events.
 */
#include "platform/window/WindowInput.hpp"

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
  for (auto it = touches_.begin(); it != touches_.end();)
    it = it->second.pointer.down ? std::next(it) : touches_.erase(it);
  // Lifted fingers are erased above before waiting releases are carried out here; the other way
  // round a quick tap would vanish without being reported up. A tap that comes and goes in frame 1
  // is down in frame 1, up in frame 2 and gone in frame 3.
  for (auto& [finger, f] : touches_) {
    if (f.press.releaseLater) f.pointer.down = false;
    f.press = {};
  }
  if (left_.releaseLater) mouse_.down = false;
  if (right_.releaseLater) raw.mouseRight = false;
  left_ = right_ = {};
  for (const auto& k : keysReleaseLater_) raw.keysHeld.erase(k);
  keysReleaseLater_.clear();
  keysPressedNow_.clear();
}

// True tells the caller to lift the button now; false leaves that to the next Begin.
bool WindowInput::Release(Press& p) {
  if (!p.now) return true;
  p.releaseLater = true;
  return false;
}

// Finds the lowest unused id: with 1 and 3 taken it gives 2. A lifted finger holds its id until
// Begin erases it, so a new touch cannot take it over in the same frame.
int WindowInput::FreeTouchId() const {
  for (int id = 1;; ++id) {
    bool used = false;
    for (auto& [finger, f] : touches_) used |= f.pointer.id == id;
    if (!used) return id;
  }
}

void WindowInput::Apply(RawInput& raw, const WindowEvent& e) {
  using K = WindowEvent::Kind;
  // With a 640x360 window on a 1280x720 drawable s is 2, and a mouse at window y 100 lands at 720
  // - 200 = 520.
  float s = Scale();
  switch (e.kind) {
    case K::KeyDown: {
      // A key released earlier in this gathering and pressed again is a new
      // stroke; a key still held is the system's auto-repeat.
      bool fresh = raw.keysHeld.insert(e.key).second;
      // Erasing also cancels the waiting release: down, up, down in one frame counts two strokes
      // and leaves the key held.
      bool again = keysReleaseLater_.erase(e.key) > 0;
      if (fresh) keysPressedNow_.insert(e.key);
      if (fresh || again) {
        ++raw.keyStrokes[e.key];
        if (e.key == "Backspace") raw.textEdits += '\b';
      }
      break;
    }
    case K::KeyUp:
      if (keysPressedNow_.count(e.key))
        keysReleaseLater_.insert(e.key);
      else
        raw.keysHeld.erase(e.key);
      break;
    case K::Text:
      // textEdits keeps text and backspaces in order of arrival: typing a, Backspace, b adds
      // "a\bb" there but "ab" here.
      raw.textTyped += e.key;
      raw.textEdits += e.key;
      break;
    case K::MouseMove:
      hasMouse_ = true;
      mouse_.position = {e.x * s, drawableH_ - e.y * s};
      raw.mouseDelta += Vec2{e.dx, -e.dy} * s;
      break;
    case K::MouseDown:
    case K::MouseUp: {
      bool down = e.kind == K::MouseDown;
      hasMouse_ = true;
      mouse_.position = {e.x * s, drawableH_ - e.y * s};
      if (e.button == 1) {
        if (down) {
          mouse_.down = true;
          // Starting afresh also drops a waiting release, so a second press in the same frame
          // stays down.
          left_ = {true, false};
        } else if (Release(left_)) {
          mouse_.down = false;
        }
      }
      if (e.button == 3) {
        if (down) {
          raw.mouseRight = true;
          right_ = {true, false};
        } else if (Release(right_)) {
          raw.mouseRight = false;
        }
      }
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
        // A lift from an unknown finger must not create a touch.
        if (e.kind == K::FingerUp) break;
        Finger f;
        f.pointer.id = FreeTouchId();
        f.pointer.isTouch = true;
        it = touches_.emplace(e.finger, f).first;
      }
      Finger& f = it->second;
      f.pointer.position = {e.x * drawableW_, (1 - e.y) * drawableH_};
      if (e.kind == K::FingerUp) {
        if (Release(f.press)) f.pointer.down = false;
      } else {
        // A move from a finger not yet seen down counts as its touching down.
        if (e.kind == K::FingerDown || !f.pointer.down) f.press = {true, false};
        f.pointer.down = true;
      }
      break;
    }
    case K::FocusLost:
      // Keys released while another window had focus would otherwise stay held.
      raw.keysHeld.clear();
      keysPressedNow_.clear();
      keysReleaseLater_.clear();
      mouse_.down = false;
      raw.mouseRight = false;
      left_ = right_ = {};
      break;
    case K::MouseLeft:
      // A mouse dragged out with the left button down stays listed, so the drag goes on.
      hasMouse_ = mouse_.down;
      break;
  }
}

void WindowInput::End(RawInput& raw) const {
  raw.pointers.clear();
  if (hasMouse_) {
    raw.pointers.push_back(mouse_);
    // A captured mouse has no place on the screen: it turns the view and
    // fires, but hovers and presses no widget under its hidden position.
    if (raw.cursorLocked) raw.pointers.back().position = {-1e6f, -1e6f};
  }
  std::vector<RawPointer> fingers;
  for (auto& [finger, f] : touches_) fingers.push_back(f.pointer);
  // The map is ordered by the device's finger ids, which need not follow the touch ids.
  std::sort(fingers.begin(), fingers.end(), [](auto& a, auto& b) { return a.id < b.id; });
  raw.pointers.insert(raw.pointers.end(), fingers.begin(), fingers.end());
}

}  // namespace isl
