#include "content/MapsHud.hpp"
#include "content/ProfileObjects.hpp"
#include "content/Scenes.hpp"
#include "content/ZonePrefab.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::content {

void BuildLevel1Scene(Scene& scene) {
  SceneNode& cam = scene.CreateNode("Main Camera");
  cam.set_tag("MainCamera");
  cam.set_localPosition({0, 2, -10});
  // Each subsystem adds its objects below, one call per part.
  BuildZonePrefab(scene);
  BuildMapsHud(scene);
  AddPlayerData(scene);
}

}  // namespace isl::content
