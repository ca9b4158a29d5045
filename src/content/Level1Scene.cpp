#include "content/Autoplay.hpp"
#include "content/BotCrowd.hpp"
#include "content/Level1Layout.hpp"
#include "content/LootSpread.hpp"
#include "content/MapsHud.hpp"
#include "content/MatchFlow.hpp"
#include "content/PlaneDrop.hpp"
#include "content/PlayerArmament.hpp"
#include "content/PlayerPrefab.hpp"
#include "content/ProfileObjects.hpp"
#include "content/Scenes.hpp"
#include "content/ZoneDisplay.hpp"
#include "content/ZonePrefab.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::content {

void BuildLevel1Scene(Scene& scene) {
  SceneNode& cam = scene.CreateNode("Main Camera");
  cam.set_tag("MainCamera");
  cam.set_localPosition({0, 2, -10});
  // Each subsystem adds its objects below, one call per part.
  BuildLevel1World(scene);  // the island, its spawn markers and the match's named objects
  BuildZonePrefab(scene, IslandZoneSettings(scene.app()));
  BuildMapsHud(scene);
  AddPlayerData(scene);
  AddOutfitApplier(scene, "Player");
  BuildMatchBots(scene);       // the bots, their seats and drops, and the HUD warning
  BuildMatchPlayer(scene);     // the player's behaviours; the plane drop activates them
  BuildPlayerArmament(scene);  // weapons, health, hand IK and zone damage on the player; their HUD
  BuildZoneDisplay(scene);     // the zone wall and the zone on the maps
  BuildLootSpread(scene);      // weapons and loot over the loot points
  BuildPlaneDrop(scene);       // the plane, the countdown, the jump and the landing
  BuildMatchFlow(scene);       // the match controller, its HUD and panels, pause, sound
  AddAutopilot(scene);         // on autoplay: plays the player's side
}

}  // namespace isl::content
