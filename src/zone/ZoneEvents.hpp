// The zone's five events. Each delivers the zone's one Timer to its
// listeners in the order they were attached. A listener bound to a scene
// object is skipped once that object is destroyed, and follows the clone when
// the zone is instantiated with its listeners' objects.
#pragma once

#include <optional>

#include "platform/scene/Event.hpp"
#include "zone/Timer.hpp"

namespace isl {

/// The zone's events deliver its one Timer.
using TimerEvent = Event<const Timer&>;

/// An event the scene did not set is empty; the zone creates it on its first frame.
struct ZoneEvents {
  void RemapRefs(const CloneMap& m) {
    m.Remap(AreaIsShrinking, WaitingForShrinking, AreaStartShrinking, StartWaitingForShrinking,
            EndOfLastStep);
  }
  /// Every frame of a shrink phase, after the circle has been updated.
  std::optional<TimerEvent> AreaIsShrinking;
  /// Every frame of a wait phase.
  std::optional<TimerEvent> WaitingForShrinking;
  /// Once at the start of a shrink phase.
  std::optional<TimerEvent> AreaStartShrinking;
  /// Once at the start of a wait phase, after the next circle has been set.
  std::optional<TimerEvent> StartWaitingForShrinking;
  /// Once, when the shrink to the last circle has finished.
  std::optional<TimerEvent> EndOfLastStep;
};

}  // namespace isl
