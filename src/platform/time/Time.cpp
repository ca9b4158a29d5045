#include "platform/time/Time.hpp"

#include <algorithm>

namespace isl {

void Time::BeginFrame(float unscaledDt) {
  ++frameCount_;
  unscaledDeltaTime_ = std::max(0.0f, unscaledDt);
  unscaledTime_ += unscaledDeltaTime_;
  deltaTime_ = std::min(unscaledDeltaTime_, maximumDeltaTime_) * timeScale_;
  time_ += deltaTime_;
  accumulator_ += deltaTime_;
}

bool Time::NextFixedStep() {
  // Small tolerance so 0.02 steps at 50 fps land exactly one per frame.
  if (accumulator_ + 1e-7 < fixedDeltaTime_) {
    inFixedStep_ = false;
    return false;
  }
  accumulator_ -= fixedDeltaTime_;
  fixedTime_ += fixedDeltaTime_;
  inFixedStep_ = true;
  return true;
}

}  // namespace isl
