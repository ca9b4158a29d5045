#include "content/PlayCursor.hpp"

#include "match/MouseCapture.hpp"
#include "match/PauseMenu.hpp"
#include "plane/PlaneJumpSystem.hpp"
#include "platform/scene/Scene.hpp"
#include "player/AimBehaviour.hpp"
#include "player/PlayerHealthManager.hpp"
#include "player/ThirdPersonOrbitCam.hpp"

namespace isl::content {

MouseCapture& AddMouseCapture(Scene& scene) {
  MouseCapture& capture = scene.CreateNode("MouseCapture").AddComponent<MouseCapture>();
  // The scene is still being built: nothing is active yet.
  capture.orbitCam = scene.FindObjectOfType<ThirdPersonOrbitCam>(true);
  capture.drop = scene.FindObjectOfType<PlaneJumpSystem>(true);
  capture.health = scene.FindObjectOfType<PlayerHealthManager>(true);
  for (const char* path :
       {"ResultCanvas/LevelFinished", "ResultCanvas/LevelLose", "MapCanvas/FullMap"})
    if (SceneNode* n = scene.FindPath(path)) capture.menus.emplace_back(n);
  PauseMenu* pause = scene.FindObjectOfType<PauseMenu>(true);
  if (pause && pause->thisObject) capture.menus.push_back(pause->thisObject);
  capture.escapeFrees = pause == nullptr;
  // The full map covers the view but does not stop the game: the crosshair,
  // drawn over every canvas, would sit in its middle.
  if (AimBehaviour* aim = scene.FindObjectOfType<AimBehaviour>(true))
    if (SceneNode* map = scene.FindPath("MapCanvas/FullMap")) aim->coveringPanels.emplace_back(map);
  return capture;
}

}  // namespace isl::content
