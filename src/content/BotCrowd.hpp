// The match's bots: one humanoid each with a weapon from the five, its shot
// effects and sounds, a seat along the plane's route and its own drop, all
// under the match's bot group "Enemys"; and the shared HUD warning they show
// while the player is near.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.hpp"

namespace isl {
class AIController;
class Scene;
class SceneNode;
namespace content {

struct IslandData;

/// The effect templates every bot clones (inactive children of an active
/// "BotEffects" node, so impact clones placed beside them show).
struct BotEffects {
  SceneNode* shot = nullptr;
  SceneNode* sparks = nullptr;
  SceneNode* blood = nullptr;
};
BotEffects BuildBotEffects(Scene& scene);

/// What makes one bot unlike the next.
struct BotVariety {
  int weapon = 2;           ///< WeaponModelKind: 0 pistol ... 4 shotgun
  float shootAccuricy = 1;  ///< spread factor
  bool CanCrouch = false;
  float jumpDelay = 2.5f;   ///< seconds to the canopy opening
  unsigned outfitSeed = 0;  ///< which clothes it wears
};

/// Draws a bot's variety from `seed` (same seed, same bot).
BotVariety DrawBotVariety(unsigned seed, float jumpDelay);

struct BotBuild {
  SceneNode* parent = nullptr;  ///< the bot group
  std::string name = "Bot";
  Vec3 position;
  Quat rotation;
  BotVariety variety;
  BotEffects effects;
  SceneNode* warning = nullptr;  ///< the shared HUD warning
  /// With a drop: waits at `seat` and parachutes in; without: starts on the ground.
  bool withDrop = true;
  SceneNode* seat = nullptr;
  SceneNode* plane = nullptr;
  /// The sight level of detail (AIController::sightMaxInterval, sightPhase):
  /// off by default, a crowd's bots turn it on.
  float sightMaxInterval = 0;
  float sightPhase = 0;
};

/// A crowd's sight level of detail: at most this many seconds between sight
/// rays at the ray's full reach.
constexpr float kCrowdSightInterval = 0.2f;
/// The stagger of the crowd's `index`th bot (0 to 1, spread evenly).
float CrowdSightPhase(int index);

/// One bot (tag "Enemy", layer 10) with its controller (and drop). Returns its node.
SceneNode& BuildBot(Scene& scene, const BotBuild& b);

/// The HUD warning that bots show while the player is within 50 units:
/// "EnemyWarning" under `hud`, inactive.
SceneNode& BuildBotWarning(SceneNode& hud);

/// Seats for `count` bots along the plane's route over land, each with its
/// jump delay (the plane overhead), in jump order.
struct BotSeat {
  Vec3 position;
  float jumpDelay = 0;
};
std::vector<BotSeat> MakeBotSeats(const IslandData& island, int count);

/// The match's bots: "Enemys" (with the census for the trace) holding as many
/// bots as the bot count asks, their seats under "EnemySeats", and the
/// warning on the game controller's HUD.
SceneNode& BuildMatchBots(Scene& scene);

}  // namespace content
}  // namespace isl
