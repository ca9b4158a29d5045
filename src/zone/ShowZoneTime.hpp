// The zone's countdown on the HUD: how long until the zone shrinks, how long
// the shrink still runs, and nothing after the last step. Zone event listeners.
#pragma once

#include <string>

#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {

class Text;
class Timer;

class ShowZoneTime : public Behaviour {
 public:
  ISL_CLONEABLE(ShowZoneTime)

  /// Rich text (colour and bold markup).
  Ref<Text> TimeText;

  void ShowWaitingTime(const Timer& timer);
  void RemapRefs(const CloneMap& m) override { m.Remap(TimeText); }
  void ShowShrinkingTime(const Timer& timer);
  void EndOfLastStep(const Timer& timer);

  /// The texts, seconds left rounded to the nearest whole second.
  static std::string WaitingText(float secondsLeft);
  static std::string ShrinkingText(float secondsLeft);
};

}  // namespace isl
