// Applies a root-motion ground velocity to a character for one fixed step:
// the horizontal velocity of its physics body when it has one (vertical
// velocity stays with physics), else a move of its node.
#pragma once

#include "platform/core/Math.hpp"

namespace isl {

class SceneNode;

void ApplyGroundVelocity(SceneNode& character, Vec3 worldVelocity, float fixedDt);

}  // namespace isl
