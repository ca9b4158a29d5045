/*
 * Keeps the player's health class out of the bots' code by handing it around as a plain Component.
 */
#include "bots/PlayerLink.hpp"

#include "platform/scene/SceneNode.hpp"
#include "player/PlayerHealthManager.hpp"

namespace isl {

Component* FindPlayerHealth(const SceneNode& player) {
  return player.GetComponentInChildren<PlayerHealthManager>(true);
}

float PlayerHealthValue(const Component& holder) {
  // The cast is unchecked, so the holder must be a non-null result of FindPlayerHealth.
  return static_cast<const PlayerHealthManager&>(holder).Health;
}

bool DamagePlayer(SceneNode& body, Vec3 location, Vec3 direction, float damage, SceneNode& enimy) {
  PlayerHealthManager* h = body.GetComponentInChildren<PlayerHealthManager>(true);
  if (!h) return false;
  h->TakeDamage(location, direction, damage, &enimy);
  return true;
}

}  // namespace isl
