// Moves its object to the centre of the zone's current circle and scales it
// to 2 × radius on each axis (the map ring: its mesh has radius 1/2, so the scale 2 r lays it on
// the circle). A zone event listener: connect UpdateZone to the events after which the current
// circle has changed.
#pragma once

#include "platform/scene/Behaviour.hpp"
#include "zone/ZoneLookup.hpp"

namespace isl {

class Timer;

class NextSafeZoneVisualizer : public Behaviour {
 public:
  ISL_CLONEABLE(NextSafeZoneVisualizer)

  static constexpr float kScalePerRadius = 2;

  /// The timer is not used.
  void UpdateZone(const Timer& timer);

 private:
  ZoneLookup zone_;
};

}  // namespace isl
