#include "content/AdsPrefab.hpp"
#include "content/Autoplay.hpp"
#include "content/ProfileObjects.hpp"
#include "content/Scenes.hpp"
#include "content/StartupFlow.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::content {

void BuildStartupScene(Scene& scene) {
  SceneNode& cam = scene.CreateNode("Main Camera");
  cam.set_tag("MainCamera");
  cam.set_localPosition({0, 2, -10});
  cam.AddComponent<Camera>().farClipPlane = 2500;
  // Each subsystem adds its objects below, one call per part.
  BuildStartupFlow(scene);  // the intro film, then the lobby
  AddGameServicesLogin(scene);
  BuildAdManager(scene);
  AddAutopilot(scene);  // on autoplay: watches the intro
}

}  // namespace isl::content
