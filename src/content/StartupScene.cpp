#include "content/AdsPrefab.hpp"
#include "content/MapsHud.hpp"
#include "content/ProfileObjects.hpp"
#include "content/RenderShowcase.hpp"
#include "content/Scenes.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::content {

void BuildStartupScene(Scene& scene) {
  SceneNode& cam = scene.CreateNode("Main Camera");
  cam.set_tag("MainCamera");
  cam.set_localPosition({0, 2, -10});
  // Each subsystem adds its objects below, one call per part.
  BuildRenderShowcase(scene);
  // The intro fly-by: a transport plane crossing the island, watched from behind.
  SceneNode& plane = BuildPlaneFlyover(scene, {-40, 45, -160}, {0, 45, 40}, {40, 45, 400}, 18);
  AttachPlaneLookCamera(scene, plane);
  AddGameServicesLogin(scene);
  BuildAdManager(scene);
}

}  // namespace isl::content
