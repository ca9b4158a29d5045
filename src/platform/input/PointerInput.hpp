// Turns the raw pointer list of each frame into pointers with phases (went
// down, moved, went up) and frame deltas, for the UI's event routing; and
// gives TouchControls the raw touch list and the primary pointer. Registered
// as an input source when first asked for, ahead of the UI's own source.
#pragma once

#include <vector>

#include "platform/app/RuntimeSystem.hpp"
#include "platform/core/Math.hpp"
#include "platform/input/TouchControls.hpp"

namespace isl {

class Application;
class RawInput;

struct PointerSample {
  int id = 0;  // 0: the mouse; touches: finger id + 1
  Vec2 position;
  Vec2 delta;  // moved since the last frame, pixels
  bool down = false;
  bool pressed = false;   // went down this frame
  bool released = false;  // went up this frame (or vanished while down)
  bool isTouch = false;
};

class PointerInput : public RuntimeSystem, public InputSource {
 public:
  explicit PointerInput(Application& app);
  ~PointerInput() override;

  /// This frame's pointers: every pointer down, hovering, or released this frame.
  const std::vector<PointerSample>& pointers() const { return samples_; }
  const PointerSample* Find(int id) const;

  /// Reads this frame's raw pointers once (later calls in the frame do nothing).
  void Refresh(int frameCount);
  void Sample(InputFrame& frame, int frameCount) override;

 private:
  Application& app_;
  RawInput& raw_;
  std::vector<PointerSample> samples_;
  int sampledFrame_ = -1;
};

}  // namespace isl
