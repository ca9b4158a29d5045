#include "bots/PlayerLink.hpp"

#include "platform/scene/SceneNode.hpp"
#include "player/PlayerHealthManager.hpp"

namespace isl {

std::optional<float> PlayerHealthOf(const SceneNode& player) {
  if (const PlayerHealthManager* h = player.GetComponentInChildren<PlayerHealthManager>(true))
    return h->Health;
  return std::nullopt;
}

bool DamagePlayer(SceneNode& body, Vec3 location, Vec3 direction, float damage, SceneNode& enimy) {
  PlayerHealthManager* h = body.GetComponentInChildren<PlayerHealthManager>(true);
  if (!h) return false;
  h->TakeDamage(location, direction, damage, &enimy);
  return true;
}

}  // namespace isl
