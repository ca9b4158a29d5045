// Turns window events into RawInput state: the window driver translates
// SDL's events into WindowEvents and feeds them here, so the mapping rules
// (pixels with origin bottom left, high-DPI scaling, touch ids from 1, a
// lifted finger reported up for one frame, a press released within one frame
// still seen down for that frame) live apart from SDL.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>

#include "platform/input/RawInput.hpp"

namespace isl {

struct WindowEvent {
  enum class Kind {
    KeyDown,
    KeyUp,
    Text,
    MouseMove,
    MouseDown,
    MouseUp,
    Wheel,
    FingerDown,
    FingerMove,
    FingerUp,
    FocusLost,
    MouseLeft,
  };
  Kind kind = Kind::MouseMove;
  std::string key;       // KeyDown/KeyUp: a RawInput key name; Text: UTF-8
  float x = 0, y = 0;    // mouse: window coordinates (origin top left); finger: 0..1 of the window
  float dx = 0, dy = 0;  // mouse motion in window coordinates (y down); wheel: dy
  int button = 1;        // 1 left, 2 middle, 3 right
  int64_t finger = 0;    // the device's finger id
};

class WindowInput {
 public:
  /// Window size in screen coordinates and the drawable size in pixels.
  void SetSizes(int windowW, int windowH, int drawableW, int drawableH);
  /// Starts a frame: clears per-frame values, drops fingers lifted last frame
  /// and releases what was pressed and released within the last frame.
  void Begin(RawInput& raw);
  void Apply(RawInput& raw, const WindowEvent& e);
  /// Ends a frame: publishes the pointer list (mouse first, then fingers by id).
  void End(RawInput& raw) const;

 private:
  float Scale() const { return windowW_ > 0 ? static_cast<float>(drawableW_) / windowW_ : 1; }
  int FreeTouchId() const;

  // A quick click, tap or key stroke can arrive whole between two frames (a
  // slow frame, a touchpad tap); its release waits one frame so the frame
  // sees the press at all.
  struct Press {
    bool now = false;           // pressed during this frame's gathering
    bool releaseLater = false;  // released too, after that press
  };
  struct Finger {
    RawPointer pointer;
    Press press;
  };
  /// Applies a release: at once, or at the next Begin for a press of this frame.
  static bool Release(Press& p);

  int windowW_ = 1280, windowH_ = 720, drawableW_ = 1280, drawableH_ = 720;
  RawPointer mouse_;
  Press left_, right_;
  bool hasMouse_ = false;
  std::map<int64_t, Finger> touches_;
  std::unordered_set<std::string> keysPressedNow_, keysReleaseLater_;
};

}  // namespace isl
