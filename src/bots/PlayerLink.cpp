#include "bots/PlayerLink.hpp"

#include "platform/scene/SceneNode.hpp"
#if __has_include("player/PlayerHealthManager.hpp")
#include "player/PlayerHealthManager.hpp"
#define ISL_HAS_PLAYER_HEALTH 1
#endif

namespace isl {

#ifdef ISL_HAS_PLAYER_HEALTH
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
#else
std::optional<float> PlayerHealthOf(const SceneNode&) {
  return std::nullopt;
}
bool DamagePlayer(SceneNode&, Vec3, Vec3, float, SceneNode&) {
  return false;
}
#endif

}  // namespace isl
