// Writes the controls of a run as an input timeline (--record FILE): every
// change of a named axis, every press and release of a named button, and the
// primary pointer (position while it moves held, presses, releases), each at
// its game time since the recorder started. Replayed with the same seed and
// fixed frame time, the file drives the run exactly as it was played.
#pragma once

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "platform/input/TouchControls.hpp"

namespace isl {

class Application;
class Time;

class InputRecorder : public InputObserver {
 public:
  explicit InputRecorder(Application& app);
  ~InputRecorder() override;
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  /// Starts writing to `path` (truncated); false with `error` if it cannot be opened.
  bool Open(const std::string& path, std::string& error);
  void Observe(const TouchControls& controls, const Time& time) override;
  /// Flushes and closes the file (also done on destruction).
  void Close();
  int linesWritten() const { return lines_; }

 private:
  void Line(double seconds, const std::string& control, const std::string& value);

  Application& app_;
  std::FILE* file_ = nullptr;
  double start_ = 0;
  std::map<std::string, float> axes_;  // ordered: the file lists changes in name order
  std::set<std::string> held_;
  bool pointerHeld_ = false;
  Vec2 pointerAt_{-1, -1};
  int lines_ = 0;
};

}  // namespace isl
