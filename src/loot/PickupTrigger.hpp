// A marker a scene may put on pick-up areas; it carries no logic.
#pragma once

#include "platform/scene/Component.hpp"

namespace isl {

class PickupTrigger : public Component {
 public:
  ISL_CLONEABLE(PickupTrigger)
};

}  // namespace isl
