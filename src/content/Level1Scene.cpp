#include "content/Autoplay.hpp"
#include "content/BotCrowd.hpp"
#include "content/Level1Layout.hpp"
#include "content/LootSpread.hpp"
#include "content/MapsHud.hpp"
#include "content/MatchFlow.hpp"
#include "content/PlaneDrop.hpp"
#include "content/PlayCursor.hpp"
#include "content/PlayerArmament.hpp"
#include "content/PlayerFeet.hpp"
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
  // Each subsystem adds its objects below, one call per part. A loading bar
  // advances a stage a frame; a plain load builds them all at once, in order.
  scene.AddBuildStage([](Scene& s) {
    BuildLevel1World(s);  // the island, its spawn markers and the match's named objects
  });
  scene.AddBuildStage([](Scene& s) {
    BuildZonePrefab(s, IslandZoneSettings(s.app()));
    BuildMapsHud(s);
    AddPlayerData(s);
    AddOutfitApplier(s, "Player");
  });
  scene.AddBuildStage([](Scene& s) {
    BuildMatchBots(s);  // the bots, their seats and drops, and the HUD warning
  });
  scene.AddBuildStage([](Scene& s) {
    BuildMatchPlayer(s);     // the player's behaviours; the plane drop activates them
    AddPlayerFeet(s);        // footsteps and the step helper
    BuildPlayerArmament(s);  // weapons, health, hand IK and zone damage on the player; their HUD
  });
  scene.AddBuildStage([](Scene& s) {
    BuildZoneDisplay(s);  // the zone wall and the zone on the maps
    BuildLootSpread(s);   // weapons and loot over the loot points
  });
  scene.AddBuildStage([](Scene& s) {
    BuildPlaneDrop(s);   // the plane, the countdown, the jump and the landing
    BuildMatchFlow(s);   // the match controller, its HUD and panels, pause, sound
    AddMouseCapture(s);  // the desktop mouse captured while playing, free on menus
    AddAutopilot(s);     // on autoplay: plays the player's side
  });
}

}  // namespace isl::content
