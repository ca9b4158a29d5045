// Marks a bot's parachute canopy. It has no behaviour of its own: the bot's
// drop shows and hides the node that carries it.
#pragma once

#include "platform/scene/Component.hpp"

namespace isl {

class AIParachute : public Component {
 public:
  ISL_CLONEABLE(AIParachute)
};

}  // namespace isl
