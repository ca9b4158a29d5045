// TouchControls: named axes and buttons (held, pressed this frame, released
// this frame), merged once per frame from every input source: on-screen
// controls, the desktop key map and scripted input. Bots' autopilot and
// tests speak through the same names the player does. A runtime system
// (app.input() finds it), sampled first in every frame.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/app/RuntimeSystem.hpp"
#include "platform/app/SystemOrder.hpp"
#include "platform/core/Math.hpp"

namespace isl {

class Application;
class Time;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;  // screen pixels, origin bottom left
  Vec2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

/// The primary pointer: the mouse on the desktop, else the first finger.
struct PrimaryPointer {
  Vec2 position;          // screen pixels, origin bottom left
  bool held = false;      // button held / finger on the screen
  bool pressed = false;   // went down this frame
  bool released = false;  // went up this frame
};

/// What one source contributes to a frame.
struct InputFrame {
  std::unordered_map<std::string, float> axes;
  std::unordered_set<std::string> held;
  std::vector<Touch> touches;
  /// Set by the source that tracks the device pointer (the first one wins).
  bool hasPointer = false;
  PrimaryPointer pointer;
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void Sample(InputFrame& frame, int frameCount) = 0;
};

class TouchControls;

/// Sees the merged controls once a frame, right after they are sampled (the recorder).
class InputObserver {
 public:
  virtual ~InputObserver() = default;
  virtual void Observe(const TouchControls& controls, const Time& time) = 0;
};

class TouchControls : public RuntimeSystem {
 public:
  explicit TouchControls(Application& app) : app_(app) {}
  int order() const override { return SystemOrder::kTouchControls; }

  /// Axis value; when several sources give one, the largest magnitude wins.
  float GetAxis(const std::string& name) const;
  bool GetButton(const std::string& name) const;
  bool GetButtonDown(const std::string& name) const;
  bool GetButtonUp(const std::string& name) const;
  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  /// The primary pointer (down, up, position) of this frame.
  const PrimaryPointer& pointer() const { return pointer_; }

  /// This frame's merged axes (non-zero ones) and held buttons.
  const std::unordered_map<std::string, float>& axes() const { return axes_; }
  const std::unordered_set<std::string>& held() const { return held_; }

  /// Sources are not owned; remove one before it goes away.
  void AddSource(InputSource* s);
  /// Sampled before every other source (a replay that sets the raw pointer
  /// the pointer source then reads).
  void AddSourceFirst(InputSource* s);
  void RemoveSource(InputSource* s);
  /// One observer (not owned), or nullptr.
  void SetObserver(InputObserver* o) { observer_ = o; }

  /// Once per frame, before anything reads input.
  void SampleInput() override;
  void Sample(const Time& time);

 private:
  Application& app_;
  std::vector<InputSource*> sources_;
  InputObserver* observer_ = nullptr;
  std::unordered_map<std::string, float> axes_;
  std::unordered_set<std::string> held_, prevHeld_;
  std::vector<Touch> touches_;
  PrimaryPointer pointer_;
};

/// A timeline of axis values and button holds by frame number, for tests,
/// replays and the autopilot. Frames are the application's frame counts.
class ScriptedInput : public InputSource {
 public:
  /// Holds `button` from frame `from` through frame `to` inclusive.
  void HoldButton(const std::string& button, int from, int to);
  /// Pressed in exactly one frame.
  void Tap(const std::string& button, int frame) { HoldButton(button, frame, frame); }
  /// Sets `axis` to `value` from `from` through `to` inclusive.
  void SetAxis(const std::string& axis, float value, int from, int to);
  /// Live control (autopilot): holds or releases until changed.
  void SetHeld(const std::string& button, bool held);
  void SetLiveAxis(const std::string& axis, float value);
  void AddTouch(const Touch& t, int frame);
  void Clear();

  void Sample(InputFrame& frame, int frameCount) override;

 private:
  struct Span {
    std::string name;
    float value;
    int from, to;
    bool isAxis;
  };
  std::vector<Span> spans_;
  std::unordered_set<std::string> liveHeld_;
  std::unordered_map<std::string, float> liveAxes_;
  std::vector<std::pair<int, Touch>> touches_;
};

}  // namespace isl
