// Applies a root-motion ground velocity to a character for one fixed step:
// the horizontal velocity of its physics body when it has one (vertical
// velocity stays with physics), else a move of its node.
#pragma once

#include "platform/core/Math.hpp"

namespace isl {

class SceneNode;

/// Whether the character moves through a physics body (at the fixed step);
/// without one its node is moved every frame, which keeps the feet steady.
bool MovesByBody(const SceneNode& character);

void ApplyGroundVelocity(SceneNode& character, Vec3 worldVelocity, float dt);

}  // namespace isl
