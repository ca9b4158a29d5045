#include "content/MapsHud.hpp"

#include "maps/CaptureMap.hpp"
#include "maps/FullMapController.hpp"
#include "maps/FullMapPlayerIcon.hpp"
#include "maps/FullMapZoom.hpp"
#include "maps/MapDrag.hpp"
#include "maps/MapMarkerPlacer.hpp"
#include "maps/MiniMapCameraFollow.hpp"
#include "maps/MiniMapFollow.hpp"
#include "maps/PlayerMinimapIcon.hpp"
#include "maps/RenderOnceCamera.hpp"
#include "plane/PlaneLookController.hpp"
#include "plane/PlaneMovement.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshFactory.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/ui/UiKit.hpp"

namespace isl::content {

namespace {

// An arrow pointing up on the map (the heading marker), drawn into a small texture.
TexturePtr ArrowTexture() {
  constexpr int kSize = 32;
  auto tex = std::make_shared<Texture>(kSize, kSize);
  auto& px = tex->pixels();
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Triangle from the bottom corners to the top middle, with a notch.
      float fx = (x + 0.5f) / kSize - 0.5f, fy = (y + 0.5f) / kSize;
      bool inside = std::fabs(fx) < 0.42f * (1.0f - fy) && fy > 0.08f + std::fabs(fx) * 0.6f;
      uint8_t* p = &px[(static_cast<size_t>(y) * kSize + x) * 4];
      p[0] = 255;
      p[1] = 220;
      p[2] = 40;
      p[3] = inside ? 255 : 0;
    }
  }
  tex->MarkChanged();
  return tex;
}

SceneNode& TopDownCamera(Scene& scene, const std::string& name, SceneNode* parent, float halfSize,
                         const TexturePtr& target, float depth) {
  SceneNode& n = scene.CreateNode(name, parent);
  n.set_position({0, 80, 0});
  // Looking straight down with +z (north) at the top of the picture.
  n.set_rotation(Quat::Euler(90, 0, 0));
  auto& cam = n.AddComponent<Camera>();
  cam.orthographic = true;
  cam.orthographicSize = halfSize;
  cam.nearClipPlane = 1;
  cam.farClipPlane = 600;
  cam.targetTexture = target;
  cam.clearFlags = CameraClear::SolidColor;
  cam.clearColor = {0.12f, 0.36f, 0.55f, 1};  // open sea
  cam.depth = depth;
  cam.drawFog = false;  // a map shows the far coast as clearly as the near one
  return n;
}

}  // namespace

void BuildMapsHud(Scene& scene, const MapsHudOptions& opt) {
  SceneNode* player = scene.FindPath("Player");
  if (!player) Log::Warning("maps HUD: the scene has no \"Player\"; the maps follow nothing");
  // One arrow picture serves all three heading markers.
  SpritePtr arrow = MakeSprite(ArrowTexture(), "arrow");

  // Minimap: a top-down camera above the player into a render texture.
  auto miniRt = std::make_shared<Texture>(opt.minimapPixels, opt.minimapPixels, true);
  miniRt->name = "MiniMap";
  SceneNode& miniCam =
      TopDownCamera(scene, "MiniMapCamera", nullptr, opt.minimapHalfSize, miniRt, -20);
  auto& follow = miniCam.AddComponent<MiniMapCameraFollow>();
  follow.player = player;
  follow.height = 115;  // above every hill and roof, and near enough to keep clear of the fog
  miniCam.GetComponent<Camera>()->farClipPlane = 200;
  // A third of the frame rate: at a run the map moves less than a pixel between pictures.
  miniCam.GetComponent<Camera>()->drawEvery = 3;

  // Above the touch controls: the look area under them spans the minimap's
  // corner and would take its MAP button's clicks, and the full map opens
  // over the controls.
  SceneNode& canvas = uikit::CreateCanvas(scene, "MapCanvas", {1280, 720}, 15);
  // Top right, left of the action buttons: the camera's picture with the heading marker in the
  // middle.
  Image& frame = uikit::CreatePanel(canvas, "MiniMapFrame", {{1, 1}, {166, 166}, {-292, -10}},
                                    {0.05f, 0.07f, 0.1f, 0.8f});
  Image& mini = uikit::CreateImage(frame.node(), "MiniMap", {{0.5f, 0.5f}, {154, 154}, {}},
                                   Color::White(), MakeSprite(miniRt, "MiniMap"));
  mini.raycastTarget = true;
  Image& marker = uikit::CreateImage(mini.node(), "PlayerIcon", {{0.5f, 0.5f}, {22, 22}, {}},
                                     Color::White(), arrow);
  marker.raycastTarget = false;
  marker.node().AddComponent<PlayerMinimapIcon>().player = player;
  // The minimap's own marker shows the heading: no second arrow outside the frame.
  Button& open = uikit::CreateButton(frame.node(), "MapButton", "MAP", {{0, 0}, {54, 26}, {4, 4}});

  // Full map: a panel over the controls with the whole island, zoom and drag.
  auto fullRt = std::make_shared<Texture>(opt.fullMapPixels, opt.fullMapPixels, true);
  fullRt->name = "FullMap";
  SceneNode& panel = uikit::CreateStretched(canvas, "FullMap");
  auto& panelGroup = panel.AddComponent<CanvasGroup>();
  uikit::CreateImage(panel, "Shade", {{0.5f, 0.5f}, {4000, 4000}, {}}, {0, 0, 0, 0.7f});
  Image& view = uikit::CreatePanel(panel, "MapView", {{0.5f, 0.5f}, {640, 640}, {}},
                                   {0.05f, 0.07f, 0.1f, 0.95f});
  view.node().AddComponent<RectMask>();
  Image& mapImage = uikit::CreateImage(view.node(), "FullMapImage", {{0.5f, 0.5f}, {620, 620}, {}},
                                       Color::White(), MakeSprite(fullRt, "FullMap"));
  mapImage.node().AddComponent<MapDrag>();
  Image& fullMarker = uikit::CreateImage(mapImage.node(), "PlayerIcon",
                                         {{0.5f, 0.5f}, {20, 20}, {}}, Color::White(), arrow);
  fullMarker.raycastTarget = false;
  fullMarker.node().AddComponent<FullMapPlayerIcon>().player = player;
  auto& placer = fullMarker.node().AddComponent<MapMarkerPlacer>();
  placer.player = player;
  placer.mapImage = mapImage.node().GetComponent<RectTransform>();
  placer.halfSize = opt.islandHalfSize;
  // The island map: one top-down picture of the whole island at the start,
  // written to MiniMap.png and shown by the full map (the island does not change).
  SceneNode& mapCam = TopDownCamera(scene, "MapCamera", nullptr, opt.islandHalfSize, fullRt, -21);
  mapCam.set_position({0, 115, 0});  // under the plane, clear of the fog
  mapCam.GetComponent<Camera>()->farClipPlane = 200;
  mapCam.AddComponent<CaptureMap>().rt = fullRt;
  mapCam.AddComponent<RenderOnceCamera>();

  auto& zoom = panel.AddComponent<FullMapZoom>();
  zoom.mapImage = mapImage.node().GetComponent<RectTransform>();
  Button& zin = uikit::CreateButton(panel, "ZoomIn", "+", {{0.5f, 0.5f}, {56, 56}, {360, 40}});
  Button& zout = uikit::CreateButton(panel, "ZoomOut", "-", {{0.5f, 0.5f}, {56, 56}, {360, -40}});
  Button& close = uikit::CreateButton(panel, "Close", "X", {{0.5f, 0.5f}, {56, 56}, {360, 290}},
                                      {0.75f, 0.2f, 0.2f, 1});

  auto& controller = canvas.AddComponent<FullMapController>();
  controller.fullMapPanel = &panel;
  controller.fullMapCanvas = &panelGroup;
  if (SceneNode* tcx = scene.FindPath("TCX-FPP-Rig/TCX-Canvas"))
    controller.tcxCanvas = tcx->GetComponent<CanvasGroup>();
  // Bound to the behaviours' lives, so a copy of the HUD drives its own map.
  zin.onClick.AddListener(zoom, &FullMapZoom::ZoomIn);
  zout.onClick.AddListener(zoom, &FullMapZoom::ZoomOut);
  open.onClick.AddListener(controller, &FullMapController::OpenMap);
  close.onClick.AddListener(controller, &FullMapController::CloseMap);
}

SceneNode& BuildPlaneFlyover(Scene& scene, Vec3 from, Vec3 via, Vec3 to, float speed) {
  SceneNode& plane = scene.CreateNode("TransportPlane");
  plane.set_position(from);
  Vec3 dir = (to - from);
  dir.y = 0;
  plane.set_rotation(Quat::LookRotation(dir.Normalized()));
  // A low-poly four-engine transport: fuselage, wings, tail, engines.
  auto mesh = std::make_shared<Mesh>();
  Color body{0.55f, 0.6f, 0.55f}, dark{0.3f, 0.33f, 0.3f};
  AppendMesh(*mesh, *MakeCylinder(1.6f, 24, 10), {}, Quat::Euler(90, 0, 0), Vec3::One(), body);
  AppendMesh(*mesh, *MakeCone(1.6f, 4, 10), {0, 0, 14}, Quat::Euler(90, 0, 0), Vec3::One(), body);
  AppendMesh(*mesh, *MakeBox({30, 0.35f, 4}), {0, 0.9f, 2}, {}, Vec3::One(), body);
  AppendMesh(*mesh, *MakeBox({10, 0.3f, 2.4f}), {0, 1.2f, -11}, {}, Vec3::One(), body);
  AppendMesh(*mesh, *MakeBox({0.3f, 4.5f, 3}), {0, 3.2f, -11}, {}, Vec3::One(), body);
  for (float x : {-10.0f, -5.5f, 5.5f, 10.0f})
    AppendMesh(*mesh, *MakeCylinder(0.55f, 2.6f, 8), {x, 0.3f, 3.2f}, Quat::Euler(90, 0, 0),
               Vec3::One(), dark);
  plane.AddComponent<MeshRenderer>(mesh, Material{});
  SceneNode& route = scene.CreateNode("PlaneRoute");
  SceneNode& a = scene.CreateNode("Waypoint1", &route);
  a.set_position(via);
  SceneNode& b = scene.CreateNode("Waypoint2", &route);
  b.set_position(to);
  auto& pm = plane.AddComponent<PlaneMovement>();
  pm.waypoints = {&a, &b};
  pm.speed = speed;
  return plane;
}

void AttachPlaneLookCamera(Scene& scene, SceneNode& plane) {
  // The scene is still being built: nothing is active yet, so search by hand.
  SceneNode* cam = nullptr;
  scene.ForEachNode([&](SceneNode& n) {
    if (!cam && n.tag() == "MainCamera") cam = &n;
  });
  if (!cam) {
    Log::Warning("plane view: the scene has no main camera");
    return;
  }
  if (!cam->GetComponent<Camera>()) cam->AddComponent<Camera>();
  // The rig's view starts along the plane's heading (its yaw is read at start).
  cam->set_rotation(Quat::Euler(45, plane.eulerAngles().y, 0));
  auto& look = cam->AddComponent<PlaneLookController>();
  look.plane = &plane;
  cam->set_position(look.TargetPosition());
}

}  // namespace isl::content
