/*
 * Assembles a small playable scene by code: camera and light haze first, then the ground, the
 * player with its HUD and touch controls, and last the zone, weapons and mouse capture. The
 * builders share state only through the scene, so the "Player" node exists, tagged and with its
 * body, before the calls that receive nothing but the scene. Registration hands the build function
 * to the application under an index and a name.
 */
#include "content/ArmouryDemoScene.hpp"
#include "content/PlayCursor.hpp"

#include "content/CharacterModel.hpp"
#include "content/HudLayout.hpp"
#include "content/LootSpread.hpp"
#include "content/PlayerArmament.hpp"
#include "content/PlayerPrefab.hpp"
#include "content/TouchControlsPrefab.hpp"
#include "content/ZoneDisplay.hpp"
#include "content/ZonePrefab.hpp"
#include "platform/app/Application.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Environment.hpp"
#include "platform/render/MeshFactory.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::content {

void BuildArmouryDemoScene(Scene& scene) {
  SceneNode& cam = scene.CreateNode("Main Camera");
  cam.set_tag("MainCamera");
  cam.AddComponent<Camera>().farClipPlane = 600;
  SceneNode& env = scene.CreateNode("Environment");
  Environment& e = env.AddComponent<Environment>();
  e.sea = false;
  e.fogStart = 150;
  e.fogEnd = 500;
  const Vec3 yard{90, 1, 90};
  SceneNode& ground = scene.CreateNode("Ground");
  ground.set_tag("Ground");
  // The slab is 1 thick and centred at -0.5, so its top lies at y = 0, where the player and the
  // rack stand.
  ground.set_position({0, -0.5f, 0});
  ground.AddComponent<MeshRenderer>(MakeBox(yard, {0.45f, 0.6f, 0.32f}), Material{});
  ground.AddComponent<BoxCollider>(yard);

  SceneNode& player = scene.CreateNode("Player");
  player.set_tag("Player");
  player.set_position({0, 0, -4});
  BuildHumanoidCharacter(player);
  // Set after the body is built, so that its child nodes get the layer too.
  player.SetLayerRecursively(8);
  BuildGameControllerWithHud(scene);
  BuildTouchControls(scene);
  BuildTrainingPlayer(scene);

  // A zone of 30 around the middle closing to 6 in three steps (20 s waits,
  // 1.5 s per unit as in a match).
  ZonePrefabSettings zone;
  zone.firstCircles = {{{0, 0, 0}, 30}};
  // The last centre is about 14.1 from the first; with its radius of 6 it reaches 20.1, still
  // inside the first circle of 30.
  zone.lastCircles = {{{10, 0, 10}, 6}};
  zone.stepsToEnd = 4;
  BuildZonePrefab(scene, zone);
  BuildPlayerArmament(scene);
  BuildZoneDisplay(scene);
  BuildWeaponRack(scene, {-2, 0, -1.1f}, 9);
  AddMouseCapture(scene);  // the desktop mouse captured while playing; Escape frees it
}

void RegisterArmouryDemoScene(Application& app) {
  app.scenes().Register(20, "armoury-demo", BuildArmouryDemoScene);
}

}  // namespace isl::content
