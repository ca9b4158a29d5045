// How a bot reaches the player's health holder: reads its health and deals
// its hits, on the holder found on the player's body or below it.
#pragma once

#include <optional>

#include "platform/core/Math.hpp"

namespace isl {

class SceneNode;

/// The player's health, or nothing when `player` carries no health holder.
std::optional<float> PlayerHealthOf(const SceneNode& player);

/// Deals a bot's hit to the health holder on `body` or below it; false when
/// there is none. `enimy` is the shooting bot's node.
bool DamagePlayer(SceneNode& body, Vec3 location, Vec3 direction, float damage, SceneNode& enimy);

}  // namespace isl
