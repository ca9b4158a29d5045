/*
 * Builds the visible side of the zone without changing its rules. The wall and the rim are
 * unit-sized meshes under visualizer nodes that listen to the zone's events and scale with the
 * circle, while a marker on each map image shows the next circle. Layers keep the rim out of the
 * main camera's view. The zone, the main camera and the maps must exist before the call, since
 * they are looked up once by path.
 */
#include "content/ZoneDisplay.hpp"

#include <cmath>

#include "content/MapsHud.hpp"
#include "content/PrefabLibrary.hpp"
#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiKit.hpp"
#include "platform/ui/UiSystem.hpp"
#include "zone/CurrentSafeZoneVisualizer.hpp"
#include "zone/NextSafeZoneVisualizer.hpp"
#include "zone/SafeZoneMapMarker.hpp"
#include "zone/Zone.hpp"

namespace isl::content {

namespace {
/// Seen by the map cameras only.
constexpr int kMapOnlyLayer = 13;

// Builds a flat band in the xz plane from one quad per segment, starting at +z and turning towards
// +x. With 4 segments the first quad runs from (0, 0, inner) to (inner, 0, 0) on its inner edge.
// The last segment ends at a full turn, which closes the ring.
MeshPtr FlatRing(float inner, float outer, int segments, Color color) {
  auto m = std::make_shared<Mesh>();
  m->name = "ZoneRim";
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
    Vec3 i0{std::sin(a0) * inner, 0, std::cos(a0) * inner}, o0{std::sin(a0) * outer, 0, std::cos(a0) * outer};
    Vec3 i1{std::sin(a1) * inner, 0, std::cos(a1) * inner}, o1{std::sin(a1) * outer, 0, std::cos(a1) * outer};
    m->AddQuad(i0, o0, o1, i1, color);
  }
  m->MarkChanged();
  return m;
}


// Hooks the visualizer's UpdateZone to the three events, so V must have a method of that name that
// fits a TimerEvent listener.
template <class V>
void FollowCurrent(Zone& zone, V& v) {
  for (std::optional<TimerEvent>* e : {&zone.Events.StartWaitingForShrinking,
                                       &zone.Events.AreaIsShrinking, &zone.Events.EndOfLastStep}) {
    // An event is created only when empty: emplacing over an existing one would destroy it along
    // with its listeners.
    if (!*e) e->emplace();
    (*e)->AddListener(v, &V::UpdateZone);
  }
}
}  // namespace

void BuildZoneDisplay(Scene& scene) {
  SceneNode* zoneNode = scene.FindPath("Zone");
  Zone* zone = zoneNode ? zoneNode->GetComponent<Zone>() : nullptr;
  if (!zone) {
    Log::Warning("zone display: the scene has no \"Zone\" to show");
    return;
  }
  // The wall: its mesh (radius 1, height 1) at a third, so the visualizer's
  // scale of 3 r stands it on the rim, r high.
  SceneNode& wall = scene.CreateNode("ZoneWallVisual");
  FollowCurrent(*zone, wall.AddComponent<CurrentSafeZoneVisualizer>());
  SceneNode& mesh = BuildZoneWall(wall);
  mesh.set_localScale(Vec3::One() * (1.0f / CurrentSafeZoneVisualizer::kScalePerRadius));
  mesh.set_localPosition({0, -0.01f, 0});

  // The rim for the map cameras: radius 1/2 under a scale of 2 r.
  SceneNode& rim = scene.CreateNode("ZoneRimVisual");
  FollowCurrent(*zone, rim.AddComponent<NextSafeZoneVisualizer>());
  SceneNode& rimMesh = scene.CreateNode("Rim", &rim);
  Material m;
  m.color = {0.4f, 0.65f, 1.0f, 0.9f};
  m.unlit = true;
  m.doubleSided = true;
  // The band is 0.015 wide before scaling. For a circle of radius 100 the scale is 200, so it
  // covers 97 to 100 and its outer edge lies on the circle.
  rimMesh.AddComponent<MeshRenderer>(FlatRing(0.485f, 0.5f, 96, Color::White()), m).castShadows =
      false;
  rimMesh.set_localPosition({0, 0.25f, 0});  // above the sea; scaled with the circle
  // Runs after the Rim child is added, because the recursive call reaches only nodes that are
  // already there.
  rim.SetLayerRecursively(kMapOnlyLayer);
  if (SceneNode* cam = scene.FindPath("Main Camera"))
    if (Camera* c = cam->GetComponent<Camera>()) c->cullingMask &= ~(1u << kMapOnlyLayer);

  // The next circle on both maps.
  SpritePtr ring = scene.app().System<UiSystem>().sprites().Ring();
  // Adds the ring to one map, or nothing if that map is absent. The half size must be the one the
  // map itself is drawn with, or the ring would be out of scale.
  auto addRing = [&](const char* mapPath, SceneNode* centre, float halfSize) {
    SceneNode* map = scene.FindPath(mapPath);
    if (!map) return;
    // The mask clips the ring where the circle reaches past the map's edge; one already present is
    // reused.
    if (!map->GetComponent<RectMask>()) map->AddComponent<RectMask>();
    Image& img = uikit::CreateImage(*map, "NextZone", {{0.5f, 0.5f}, {10, 10}, {}},
                                    Color{1, 1, 1, 0.9f}, ring);
    img.raycastTarget = false;
    img.node().SetSiblingIndex(0);  // under the player marker
    auto& marker = img.node().AddComponent<SafeZoneMapMarker>();
    marker.mapImage = map->GetComponent<RectTransform>();
    marker.mapCentre = centre;
    marker.halfSize = halfSize;
    img.node().set_layer(5);
  };
  MapsHudOptions maps;
  addRing("MapCanvas/MiniMapFrame/MiniMap", scene.FindPath("MiniMapCamera"), maps.minimapHalfSize);
  // The full map passes no centre node, whereas the minimap passes its camera.
  addRing("MapCanvas/FullMap/MapView/FullMapImage", nullptr, maps.islandHalfSize);
}

}  // namespace isl::content
