#include "content/StartupFlow.hpp"

#include "content/IslandBuilder.hpp"
#include "content/MapsHud.hpp"
#include "match/CursorForceOn.hpp"
#include "match/IntroMovie.hpp"
#include "match/StartupGame.hpp"
#include "plane/PlaneLookController.hpp"
#include "plane/PlaneMovement.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Environment.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/ui/UiKit.hpp"

namespace isl::content {

void BuildStartupFlow(Scene& scene) {
  auto island = ShippedIsland(scene.app());
  Environment& env = scene.CreateNode("Environment").AddComponent<Environment>();
  env.seaLevel = island->settings.seaLevel;
  env.fogStart = 500;
  env.fogEnd = 2300;  // the far sea is fogged out before the camera's far plane
  env.sunDirection = {-0.45f, -0.75f, 0.5f};
  // Past the far plane the sky's lower half shows: the fogged sea's colour.
  env.skyGround = env.skyHorizon;
  BuildIsland(scene, island);

  const PlaneRoute& route = island->plane;
  Vec3 dir = (route.end - route.start).Normalized();
  Vec3 from = route.start - dir * 150 + Vec3{0, -150, 0};  // lower than the match flies
  Vec3 to = route.end + dir * 400 + Vec3{0, -150, 0};
  SceneNode& plane = BuildPlaneFlyover(scene, from, (from + to) * 0.5f, to, route.speed);
  AttachPlaneLookCamera(scene, plane);
  // The film plays while the game is paused.
  plane.GetComponent<PlaneMovement>()->unscaledTime = true;
  SceneNode* cam = scene.FindPath("Main Camera");
  if (cam) {
    if (auto* look = cam->GetComponent<PlaneLookController>()) look->unscaledTime = true;
    if (auto* c = cam->GetComponent<Camera>()) c->farClipPlane = 2500;
  }

  // Over everything: the film's bars, then the loading label.
  SceneNode& bars = uikit::CreateCanvas(scene, "IntroBars", {1280, 720}, 90);
  Image& barA = uikit::CreateImage(bars, "BarA", {}, Color::Black());
  Image& barB = uikit::CreateImage(bars, "BarB", {}, Color::Black());
  for (Image* b : {&barA, &barB}) {
    b->raycastTarget = false;
    b->node().SetActive(false);
  }
  auto& movie = plane.AddComponent<IntroMovie>();
  movie.length = kIntroLength;
  movie.barA = &barA;
  movie.barB = &barB;

  SceneNode& loading = uikit::CreateCanvas(scene, "Loading", {1280, 720}, 95);
  uikit::CreateImage(loading, "Shade", {{0.5f, 0.5f}, {4000, 4000}, {}}, Color{0, 0, 0, 0.55f});
  Text& label =
      uikit::CreateText(loading, "Text", "LOADING...", 40, {{0.5f, 0}, {600, 80}, {0, 90}});
  label.bold = true;
  loading.SetActive(false);

  SceneNode& flow = scene.CreateNode("Startup");
  flow.AddComponent<StartupGame>().obj = &loading;
  flow.AddComponent<CursorForceOn>();
}

}  // namespace isl::content
