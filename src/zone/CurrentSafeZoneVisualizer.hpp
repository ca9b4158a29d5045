// Moves its object to the centre of the zone's current circle and scales it
// to 3 × radius on each axis (the zone wall: a ring whose mesh has radius 1/3, so the scale 3 r
// stands it on the rim). A zone event listener: connect UpdateZone to the events after which the
// current circle has changed.
#pragma once

#include "platform/scene/Behaviour.hpp"
#include "zone/ZoneLookup.hpp"

namespace isl {

class Timer;

class CurrentSafeZoneVisualizer : public Behaviour {
 public:
  ISL_CLONEABLE(CurrentSafeZoneVisualizer)

  static constexpr float kScalePerRadius = 3;

  /// The timer is not used.
  void UpdateZone(const Timer& timer);

 private:
  ZoneLookup zone_;
};

}  // namespace isl
