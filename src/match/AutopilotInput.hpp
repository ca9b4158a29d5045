// The autopilot's hands: it holds named controls, moves and presses the
// primary pointer (menu and HUD buttons) and types on the keyboard, through
// the same paths a person's devices take, so the game cannot tell the
// autopilot from a player and a record of its run replays without it.
// It also keeps the autopilot's own random stream (forked from the run's
// seed, so the game's shared stream draws the same with or without it) and
// the run's wall-clock start, read only for the closing summary.
#pragma once

#include <chrono>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/app/RuntimeSystem.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Random.hpp"
#include "platform/input/TouchControls.hpp"

namespace isl {

class Application;

class AutopilotInput : public RuntimeSystem, public InputSource {
 public:
  explicit AutopilotInput(Application& app);
  ~AutopilotInput() override;
  AutopilotInput(const AutopilotInput&) = delete;
  AutopilotInput& operator=(const AutopilotInput&) = delete;

  /// Holds an axis at `value` until changed (0 lets it go).
  void SetAxis(const char* axis, float value);
  /// Holds or lets go of a button.
  void SetHeld(const char* button, bool held);
  /// Presses a button for exactly one frame.
  void Tap(const char* button);
  /// Lets go of every axis and button.
  void ReleaseAll();
  /// A click at a screen point (pixels, origin bottom left): down one frame, up the next.
  void Click(Vec2 at);
  /// Whether clicks are still queued.
  bool clicking() const { return !pointerSteps_.empty(); }
  /// Types text into the focused field in the next frame.
  void Type(const std::string& text) { typing_ += text; }
  /// One stroke of a key ("Return") in the next frame.
  void Stroke(const std::string& key) { strokes_[key]++; }

  Random& random() { return random_; }
  /// Wall seconds since the autopilot started; for the summary only.
  double wallSeconds() const;

  void Sample(InputFrame& frame, int frameCount) override;

 private:
  Application& app_;
  Random random_;
  std::chrono::steady_clock::time_point wallStart_;
  std::unordered_map<std::string, float> axes_;
  std::unordered_set<std::string> held_, taps_;
  struct PointerStep {
    Vec2 at;
    bool down;
  };
  std::deque<PointerStep> pointerSteps_;
  std::string typing_;
  std::unordered_map<std::string, int> strokes_;
  bool keysSet_ = false;  // keyboard fields written last frame, to clear
};

}  // namespace isl
