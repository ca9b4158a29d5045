/*
 * Turns the generated island data into the match's starting scene. The world builder keeps one
 * island handle and passes its data in turn to the terrain, collider, navigation, spawn marker and
 * match object builders. Terrain comes first because colliders and navigation need the nodes it
 * returns. Zone settings are derived separately, reading the same sea level and middle point, so
 * the circles line up with the ground.
 */
#include "content/Level1Layout.hpp"

#include "content/CharacterModel.hpp"
#include "content/HudLayout.hpp"
#include "content/IslandBuilder.hpp"
#include "content/IslandColliders.hpp"
#include "content/IslandGenerator.hpp"
#include "content/IslandNavigation.hpp"
#include "content/ItemModels.hpp"
#include "content/ModelMeshes.hpp"
#include "content/PrefabLibrary.hpp"
#include "content/TouchControlsPrefab.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Environment.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::content {

// The route's start and end must differ, since their difference gives the heading that the plane
// and the player share.
void BuildMatchObjects(Scene& scene, const IslandData& island) {
  const PlaneRoute& route = island.plane;
  Quat heading = Quat::LookRotation(route.end - route.start);
  SceneNode& plane = scene.CreateNode("Plane");
  plane.SetPositionAndRotation(route.start, heading);
  AddModelNode(plane, MakePlaneModel()).set_name("Model");
  SceneNode& seat = scene.CreateNode("SeatPoint", &plane);
  seat.set_localPosition(PlaneSeatPosition());
  scene.CreateNode("PlaneEndPoint").set_position(route.end);
  SceneNode& holder = scene.CreateNode("CameraHolder");
  // The holder has no parent, so it takes a one-time copy of the seat's world pose. The plane and
  // the seat offset must be set before this.
  holder.SetPositionAndRotation(seat.position(), seat.rotation());
  // Until the drop takes the camera: behind and above the plane, looking past
  // it down at the island ahead.
  if (SceneNode* cam = scene.FindPath("Main Camera")) {
    Vec3 flight = (route.end - route.start).Normalized();
    // For a flight along +z from (0, 150, 0), the eye is at (0, 172, -40).
    Vec3 eye = route.start - flight * 40 + Vec3{0, 22, 0};
    Vec3 ahead = route.PointAt(route.landFrom + 60);
    // Flattening the target to sea level tilts the view down from the flight height.
    ahead.y = island.settings.seaLevel;
    cam->SetPositionAndRotation(eye, Quat::LookRotation(ahead - eye));
    // A camera component that is already there keeps its own far plane.
    if (!cam->GetComponent<Camera>()) {
      Camera& c = cam->AddComponent<Camera>();
      c.farClipPlane = 2000;
    }
  }

  // The player waits in the plane; the drop places it under the plane at the jump.
  SceneNode& player = scene.CreateNode("Player");
  player.set_tag("Player");
  player.set_layer(8);
  player.SetPositionAndRotation(route.start + Vec3{0, -12, 0}, heading);
  BuildHumanoidCharacter(player);
  AddParachuteModel(player);
  // Runs after the body and the parachute are attached, so their nodes get layer 8 too; the
  // earlier call sets it on the root.
  player.SetLayerRecursively(8);

  BuildGameControllerWithHud(scene);
  SceneNode& music = scene.CreateNode("Musics");
  music.set_tag("Music");
  BuildTouchControls(scene);
  BuildPrefabLibrary(scene);
}

ZonePrefabSettings IslandZoneSettings(const IslandData& island) {
  ZonePrefabSettings s;
  s.position = {island.middle.x, island.settings.seaLevel, island.middle.z};
  // Cleared first so that the lists hold only this island's candidates, whatever the settings
  // start with.
  s.firstCircles.clear();
  s.lastCircles.clear();
  for (const ZoneCircleCandidate& c : island.firstZones)
    s.firstCircles.push_back({c.center, c.radius});
  for (const ZoneCircleCandidate& c : island.lastZones)
    s.lastCircles.push_back({c.center, c.radius});
  return s;
}

ZonePrefabSettings IslandZoneSettings(Application& app) {
  return IslandZoneSettings(*ShippedIsland(app));
}

void BuildLevel1World(Scene& scene) {
  // Held in a local so that the references passed below stay valid until the last builder returns.
  auto island = ShippedIsland(scene.app());
  SceneNode& env = scene.CreateNode("Environment");
  Environment& e = env.AddComponent<Environment>();
  e.seaLevel = island->settings.seaLevel;
  e.fogStart = 500;
  e.fogEnd = 2600;
  e.sunDirection = {-0.45f, -0.75f, 0.5f};
  IslandNodes nodes = BuildIsland(scene, island);
  AddIslandColliders(nodes, *island);
  AddIslandNavigation(*nodes.root, *island);
  BuildSpawnMarkers(scene, *island);
  BuildMatchObjects(scene, *island);
}

}  // namespace isl::content
