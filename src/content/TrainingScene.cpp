#include "content/LootSpread.hpp"
#include "content/MatchBanner.hpp"
#include "content/PlayCursor.hpp"
#include "content/PlayerArmament.hpp"
#include "content/PlayerFeet.hpp"
#include "content/PlayerPrefab.hpp"
#include "content/Scenes.hpp"
#include "content/TrainingLayout.hpp"
#include "content/TrainingStages.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::content {

void BuildTrainingScene(Scene& scene) {
  SceneNode& cam = scene.CreateNode("Main Camera");
  cam.set_tag("MainCamera");
  cam.set_localPosition({0, 2, -10});
  // Each subsystem adds its objects below, one call per part.
  BuildTrainingCourse(scene);
  BuildTrainingPlayer(scene);                   // the player's behaviours and the orbit camera
  BuildPlayerArmament(scene);                   // weapons, health and hand IK on the player
  BuildWeaponRack(scene, {-12, 0, -38.9f}, 9);  // the weapon rack and its practice wall
  AddPlayerFeet(scene);                         // footsteps and the step helper
  BuildTrainingStages(scene);                   // targets, switches, time trial, hints, exit
  scene.CreateNode("MatchBanner").AddComponent<MatchBanner>();  // the ad banner off the controls
  AddMouseCapture(scene);  // the desktop mouse captured while playing; Escape frees it
}

}  // namespace isl::content
