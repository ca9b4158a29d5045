// Game time: scaled and unscaled frame time, time scale, clocks, frame count,
// and the fixed step (0.02 s of scaled time).
#pragma once

namespace isl {

class Time {
 public:
  /// Frame time in scaled seconds (the fixed step while inside FixedUpdate).
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  float timeScale() const { return timeScale_; }
  void set_timeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  /// Scaled seconds since start (the fixed-step clock inside FixedUpdate).
  double time() const { return inFixedStep_ ? fixedTime_ : time_; }
  double unscaledTime() const { return unscaledTime_; }
  double fixedTime() const { return fixedTime_; }
  int frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }
  /// Longest scaled frame time counted, so a stall cannot spiral.
  float maximumDeltaTime() const { return maximumDeltaTime_; }

  // Driven by the application's frame loop.
  void BeginFrame(float unscaledDt);
  /// Whether another fixed step is due; advances the fixed clock if so.
  bool NextFixedStep();
  void EndFixedSteps() { inFixedStep_ = false; }

 private:
  float deltaTime_ = 0, unscaledDeltaTime_ = 0;
  float fixedDeltaTime_ = 0.02f;
  float timeScale_ = 1.0f;
  float maximumDeltaTime_ = 1.0f / 3.0f;
  double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
  double accumulator_ = 0;
  int frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace isl
