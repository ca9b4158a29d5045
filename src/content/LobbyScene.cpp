#include "content/AdsPrefab.hpp"
#include "content/Autoplay.hpp"
#include "content/LobbyLayout.hpp"
#include "content/MapsHud.hpp"
#include "content/ProfileObjects.hpp"
#include "content/Scenes.hpp"
#include "match/CursorForceOn.hpp"
#include "match/SoundManager.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::content {

void BuildLobbyScene(Scene& scene) {
  SceneNode& cam = scene.CreateNode("Main Camera");
  cam.set_tag("MainCamera");
  cam.set_localPosition({0, 2, -10});
  // Each subsystem adds its objects below, one call per part.
  SceneNode& set = BuildLobbyObjects(scene);
  BuildPlaneFlyover(scene, {-520, 110, 450}, {0, 120, 460}, {520, 110, 450});  // in the backdrop
  AddLobbyProfile(scene);
  // The menu dresses the lobby figure from the profile.
  AddOutfitApplier(scene, "Stage/PlayerMenu", /*wearStoredKeys=*/false);
  BuildLobbyMenu(scene, set);
  BuildAdManager(scene);  // gone at once when the startup scene's manager lives on
  // The settings' volumes on the lobby's tagged sounds, and a free cursor for the menus.
  SceneNode& sound = scene.CreateNode("SoundManager");
  sound.AddComponent<SoundManager>();
  sound.AddComponent<CursorForceOn>();
  AddAutopilot(scene);    // on autoplay: names the player if asked, presses Play
}

}  // namespace isl::content
