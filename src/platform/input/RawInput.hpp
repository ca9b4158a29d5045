// Raw device state for the current frame, filled by the window driver from
// its events before each frame (or by tests and the autopilot, headless):
// keys, mouse, touches, wheel and typed text. The UI's event routing and the
// desktop key map read it; game code reads TouchControls instead.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/app/RuntimeSystem.hpp"
#include "platform/core/Math.hpp"

namespace isl {

struct RawPointer {
  int id = 0;         // 0: the mouse; touches use their finger id + 1
  Vec2 position;      // screen pixels, origin bottom left
  bool down = false;  // button held / finger on the screen
  bool isTouch = false;
};

class RawInput : public RuntimeSystem {
 public:
  explicit RawInput(Application&) {}
  /// Key names: "A".."Z", "0".."9", "Space", "LeftShift", "LeftCtrl", "Tab",
  /// "Escape", "Return", "Backspace", "Up", "Down", "Left", "Right", "F1".."F12".
  std::unordered_set<std::string> keysHeld;
  /// Pointers this frame (mouse first if present).
  std::vector<RawPointer> pointers;
  bool mouseRight = false;
  Vec2 mouseDelta;        // pixels moved this frame (also while the cursor is locked)
  float wheel = 0;        // scroll this frame
  std::string textTyped;  // UTF-8 typed this frame
  /// Key strokes that began this frame, by key name (auto-repeat not counted):
  /// several quick strokes of one key between two frames count each.
  std::unordered_map<std::string, int> keyStrokes;
  /// The typed text with a '\b' for each Backspace stroke, in the order they
  /// came (filled by the window driver), so a quick "x, Backspace" within
  /// one frame edits as typed.
  std::string textEdits;
  /// A full-screen overlay above the UI (an ad) owns pointers and keys: the
  /// UI, the on-screen controls and the desktop map take nothing meanwhile.
  bool overlayOwnsInput = false;
  bool cursorLocked = false;
  bool cursorVisible = true;

  bool KeyHeld(const std::string& k) const { return keysHeld.count(k) > 0; }
  /// Called by the driver at the start of a frame's event gathering.
  void BeginGather() {
    mouseDelta = {};
    wheel = 0;
    textTyped.clear();
    keyStrokes.clear();
    textEdits.clear();
  }
  /// Strokes of `k` this frame.
  int StrokesOf(const std::string& k) const {
    auto it = keyStrokes.find(k);
    return it == keyStrokes.end() ? 0 : it->second;
  }
};

}  // namespace isl
