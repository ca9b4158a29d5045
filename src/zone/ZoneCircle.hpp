// A scene marker offering a candidate first or last circle of the zone: its
// node's world position is the centre, Radius the radius in world units.
#pragma once

#include "platform/scene/Behaviour.hpp"

namespace isl {

class ZoneCircle : public Behaviour {
 public:
  ISL_CLONEABLE(ZoneCircle)

  float Radius = 0;
};

}  // namespace isl
