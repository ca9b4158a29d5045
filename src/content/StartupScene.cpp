#include "content/AdsPrefab.hpp"
#include "content/IntroFlyby.hpp"
#include "content/IslandBuilder.hpp"
#include "content/MapsHud.hpp"
#include "content/ProfileObjects.hpp"
#include "content/Scenes.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Environment.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::content {

void BuildStartupScene(Scene& scene) {
  SceneNode& cam = scene.CreateNode("Main Camera");
  cam.set_tag("MainCamera");
  cam.set_localPosition({0, 2, -10});
  cam.AddComponent<Camera>().farClipPlane = 2500;
  // Each subsystem adds its objects below, one call per part.
  // The intro fly-by: the transport plane crosses the island along the
  // match's route, watched from behind and above.
  auto island = ShippedIsland(scene.app());
  Environment& env = scene.CreateNode("Environment").AddComponent<Environment>();
  env.seaLevel = island->settings.seaLevel;
  env.fogStart = 500;
  env.fogEnd = 2600;
  env.sunDirection = {-0.45f, -0.75f, 0.5f};
  BuildIsland(scene, island);
  const PlaneRoute& route = island->plane;
  Vec3 dir = (route.end - route.start).Normalized();
  Vec3 from = route.start - dir * 150 + Vec3{0, -150, 0};  // lower than the match flies
  Vec3 to = route.end + dir * 400 + Vec3{0, -150, 0};
  SceneNode& plane = BuildPlaneFlyover(scene, from, (from + to) * 0.5f, to, route.speed);
  AttachPlaneLookCamera(scene, plane);
  auto& loop = plane.AddComponent<IntroFlyby>();
  loop.start = plane.position();
  loop.startRotation = plane.rotation();
  AddGameServicesLogin(scene);
  BuildAdManager(scene);
}

}  // namespace isl::content
