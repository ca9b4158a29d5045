#include "content/MapsHud.hpp"
#include "content/ProfileObjects.hpp"
#include "content/Scenes.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::content {

void BuildLobbyScene(Scene& scene) {
  SceneNode& cam = scene.CreateNode("Main Camera");
  cam.set_tag("MainCamera");
  cam.set_localPosition({0, 2, -10});
  // Each subsystem adds its objects below, one call per part.
  BuildPlaneFlyover(scene, {-600, 220, 400}, {0, 240, 420}, {600, 220, 400});
  AddLobbyProfile(scene);
}

}  // namespace isl::content
