// How a bot reaches the player's health holder: finds it on the player's
// body or below it, reads its health and deals its hits.
#pragma once

#include "platform/core/Math.hpp"

namespace isl {

class Component;
class SceneNode;

/// The health holder on `player` or below it (inactive ones included), or nullptr.
Component* FindPlayerHealth(const SceneNode& player);
/// The health of a holder FindPlayerHealth returned.
float PlayerHealthValue(const Component& holder);

/// Deals a bot's hit to the health holder on `body` or below it; false when
/// there is none. `enimy` is the shooting bot's node.
bool DamagePlayer(SceneNode& body, Vec3 location, Vec3 direction, float damage, SceneNode& enimy);

}  // namespace isl
