// The training course's clock: started by the first switch, stopped by the
// finish switch; the best time is kept in the preference store under
// "bestTime" and shown under the timer's "Best" label, the running time
// under "Current".
#pragma once

#include <string>

#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {

class SceneNode;
class Text;

class TimeTrialManager : public Behaviour {
 public:
  ISL_CLONEABLE(TimeTrialManager)
  void RemapRefs(const CloneMap& m) override {
    Behaviour::RemapRefs(m);
    m.Remap(bestTimeLabel, currentTimeLabel, player);
  }

  static constexpr const char* kBestTimeKey = "bestTime";

  void Start() override;
  void Update() override;
  void StartTimer();
  /// Stops the clock; a first or faster run becomes the best time.
  void EndTimer();

  bool IsRunning() const { return isTimerRunning; }
  float bestTime() const { return bestTime_; }
  float totalTime() const { return totalTime_; }

  /// Seconds with two decimals and thousands separators ("1,234.50").
  static std::string FormatN2(double seconds);

 private:
  void FindLabels();

  float bestTime_ = 0;
  float totalTime_ = 0;
  double startTime = 0;
  Ref<Text> bestTimeLabel, currentTimeLabel;
  bool isTimerRunning = false;
  Ref<SceneNode> player;
};

}  // namespace isl
