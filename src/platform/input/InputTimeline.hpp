// A timeline of controls replayed as if a person pressed them (--input FILE):
// a text file, one event a line, "<seconds> <control> <value>", where the
// value is a number for an axis and "down" or "up" for a button; "#" starts
// a comment; seconds are game time from the start of the first scene.
// Control names may hold spaces ("Mouse X", "Aim Shoulder").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/input/TouchControls.hpp"

namespace isl {

class Application;

namespace input {
/// The primary pointer in a timeline: its position in screen pixels (origin
/// bottom left) as two axes, and a button for held.
inline constexpr const char* kPointerX = "Pointer X";
inline constexpr const char* kPointerY = "Pointer Y";
inline constexpr const char* kPointer = "Pointer";
}  // namespace input

struct InputEvent {
  double seconds = 0;
  std::string control;
  bool isAxis = false;
  float value = 0;    // axis value
  bool down = false;  // button: down (true) or up (false)
  int line = 0;       // 1-based line of the file
};

/// Which names are axes and which buttons. With both lists empty any name
/// goes, and the value tells an axis (a number) from a button (down/up).
struct InputControlNames {
  std::vector<std::string> axes;
  std::vector<std::string> buttons;
};

struct InputParseError {
  int line = 0;      // 1-based
  std::string text;  // the line as written (without its line break)
  std::string reason;
};

/// Parses a whole timeline held in memory. Returns false at the first bad
/// line, with `error` telling which; `out` then holds the events before it.
/// Safe on any bytes (the fuzz target feeds it arbitrary buffers).
bool ParseInputTimeline(std::string_view text, const InputControlNames& names,
                        std::vector<InputEvent>& out, InputParseError& error);

/// Feeds a parsed timeline into the application's TouchControls through a
/// ScriptedInput, so replayed controls are seen exactly as a person's: a
/// button held from its "down" until its "up" (at least one frame, so a tap
/// shorter than a frame still presses once), an axis kept until changed.
/// The pointer's lines move and press the raw mouse pointer, so menus and
/// on-screen controls see the clicks of a recorded run.
class InputReplay : public InputSource {
 public:
  InputReplay(Application& app, std::vector<InputEvent> events);
  ~InputReplay() override;
  InputReplay(const InputReplay&) = delete;
  InputReplay& operator=(const InputReplay&) = delete;

  void Sample(InputFrame& frame, int frameCount) override;
  /// Events not yet replayed.
  size_t pending() const { return events_.size() - next_; }

 private:
  Application& app_;
  std::vector<InputEvent> events_;  // sorted by time, file order kept on ties
  size_t next_ = 0;
  double start_ = 0;
  ScriptedInput script_;
  bool pointerUsed_ = false;  // the timeline drives the raw pointer
  bool pointerDown_ = false;
  Vec2 pointerAt_;
};

}  // namespace isl
