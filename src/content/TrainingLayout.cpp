#include "content/TrainingLayout.hpp"
#include "content/CanvasFit.hpp"

#include <string>

#include "content/BuildingLayout.hpp"
#include "content/CharacterModel.hpp"
#include "content/HudLayout.hpp"
#include "content/TouchControlsPrefab.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/MeshCollider.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Environment.hpp"
#include "platform/render/MeshFactory.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::content {

namespace {

// The course runs north (+z) from the start pad: an obstacle lane, then two
// shooting stages behind their start switches, then the finish switch.
constexpr Vec3 kStart{0, 0, -40};
constexpr float kHalfWidth = 30, kSouth = -50, kNorth = 72;
// The tallest ledge the character climbs onto (its hanging climb).
constexpr float kHighLedge = 1.9f;

/// A solid box standing on the ground at `base` (its bottom centre).
SceneNode& Block(Scene& scene, SceneNode& parent, const std::string& name, Vec3 base, Vec3 size,
                 Color color) {
  SceneNode& n = scene.CreateNode(name, &parent);
  n.set_position(base);
  n.AddComponent<MeshRenderer>(MakeBox(size, color), Material{});
  n.AddComponent<BoxCollider>(size, Vec3{0, size.y * 0.5f, 0});
  return n;
}

/// A pop-up target: pivots at its foot (down is a -90 degree tilt about x).
SceneNode& Target(Scene& scene, SceneNode& parent, const std::string& name, Vec3 at, bool boss) {
  SceneNode& t = scene.CreateNode(name, &parent);
  t.set_localPosition(at);
  auto board = std::make_shared<Mesh>();
  board->name = boss ? "Boss Target" : "Target";
  Color face = boss ? Color{0.75f, 0.15f, 0.15f} : Color{0.92f, 0.9f, 0.85f};
  float h = boss ? 2.2f : 1.7f;
  AppendMesh(*board, *MakeBox({0.12f, 1.0f, 0.12f}, {0.35f, 0.3f, 0.25f}), {0, 0.5f, 0});
  AppendMesh(*board, *MakeBox({0.7f, h - 0.9f, 0.06f}, face), {0, 0.9f + (h - 0.9f) * 0.5f, 0});
  AppendMesh(*board, *MakeSphere(0.18f, 8, 6, face), {0, h + 0.15f, 0});
  AppendMesh(*board, *MakeBox({0.3f, 0.3f, 0.07f}, {0.15f, 0.15f, 0.15f}), {0, 1.3f, -0.01f});
  t.AddComponent<MeshRenderer>(board, Material{});
  t.AddComponent<BoxCollider>(Vec3{0.7f, h, 0.2f}, Vec3{0, h * 0.5f + 0.1f, 0});
  t.set_tag("Enemy");
  return t;
}

SceneNode& Switch(Scene& scene, SceneNode& parent, const std::string& name, Vec3 at) {
  SceneNode& s = scene.CreateNode(name, &parent);
  s.set_localPosition(at);
  Material glow;
  glow.color = {0.2f, 0.8f, 1.0f};
  glow.unlit = true;
  s.AddComponent<MeshRenderer>(MakeCylinder(1.2f, 0.1f, 20, true), glow);
  BoxCollider& area = s.AddComponent<BoxCollider>(Vec3{2.4f, 2.0f, 2.4f}, Vec3{0, 1.0f, 0});
  area.set_isTrigger(true);
  s.set_layer(2);
  return s;
}

void Stage(Scene& scene, SceneNode& parent, int index, float z, int minions) {
  SceneNode& stage = scene.CreateNode("Stage " + std::to_string(index), &parent);
  stage.set_position({0, 0, z});
  Switch(scene, stage, "Switch", {0, 0, -6});
  SceneNode& targets = scene.CreateNode("Targets", &stage);
  for (int i = 0; i < minions; ++i) {
    float x = -12 + 24.0f * float(i) / float(minions - 1);
    Target(scene, targets, "Target " + std::to_string(i), {x, 0, 14 + float(i % 2) * 6}, false);
  }
  SceneNode& boss = Target(scene, targets, "Boss", {0, 0, 26}, true);
  SceneNode& health = scene.CreateNode("Health", &boss);
  health.set_localPosition({0, 2.8f, 0});
  SceneNode& bar = scene.CreateNode("Bar", &health);
  Material red;
  red.color = {0.9f, 0.1f, 0.1f};
  red.unlit = true;
  bar.AddComponent<MeshRenderer>(MakeBox({1.2f, 0.12f, 0.02f}), red);
  // Cover to shoot from.
  Block(scene, stage, "Cover", {-6, 0, 4}, {3, 1.0f, 0.4f}, {0.55f, 0.45f, 0.35f});
  Block(scene, stage, "Cover", {6, 0, 4}, {3, 1.0f, 0.4f}, {0.55f, 0.45f, 0.35f});
}

}  // namespace

void BuildTrainingCourse(Scene& scene) {
  SceneNode& env = scene.CreateNode("Environment");
  Environment& e = env.AddComponent<Environment>();
  e.sea = false;
  e.fogStart = 150;
  e.fogEnd = 500;

  // The yard: a grass field with a fence round it.
  Vec3 yard{2 * kHalfWidth, 1, kNorth - kSouth};
  SceneNode& ground = scene.CreateNode("Ground");
  ground.set_tag("Ground");
  ground.set_position({0, -0.5f, (kNorth + kSouth) * 0.5f});  // its top at y = 0
  ground.AddComponent<MeshRenderer>(MakeBox(yard, {0.42f, 0.62f, 0.3f}), Material{});
  ground.AddComponent<BoxCollider>(yard);
  SceneNode& fence = scene.CreateNode("Fence");
  Color wood{0.5f, 0.38f, 0.25f};
  float length = kNorth - kSouth, midZ = (kNorth + kSouth) * 0.5f;
  Block(scene, fence, "West", {-kHalfWidth, 0, midZ}, {0.3f, 2.5f, length}, wood);
  Block(scene, fence, "East", {kHalfWidth, 0, midZ}, {0.3f, 2.5f, length}, wood);
  Block(scene, fence, "South", {0, 0, kSouth}, {2 * kHalfWidth, 2.5f, 0.3f}, wood);
  Block(scene, fence, "North", {0, 0, kNorth}, {2 * kHalfWidth, 2.5f, 0.3f}, wood);

  SceneNode& player = scene.CreateNode("Player");
  player.set_tag("Player");
  player.set_position(kStart);
  BuildHumanoidCharacter(player);
  player.SetLayerRecursively(8);
  if (SceneNode* cam = scene.FindPath("Main Camera")) {
    cam->SetPositionAndRotation(kStart + Vec3{0.8f, 2.2f, -4.0f}, Quat::Euler(12, 0, 0));
    if (!cam->GetComponent<Camera>()) cam->AddComponent<Camera>();
  }

  SceneNode& course = scene.CreateNode("Course");
  SceneNode& lane = scene.CreateNode("Obstacles", &course);
  // One of each climb the character knows, left to right across the lane:
  // a high ledge, a low wall, a ledge to climb onto, and a wall with a window
  // to climb through. Far enough from the start for a run up.
  Color stone{0.7f, 0.68f, 0.62f};
  constexpr float kLane = -24;
  Block(scene, lane, "High Ledge", {-16, 0, kLane + 1}, {4, kHighLedge, 2.0f}, stone);
  Block(scene, lane, "Low Wall", {-8, 0, kLane}, {4, BuildingDims::kLowWall, 0.3f}, stone);
  Block(scene, lane, "Ledge", {0, 0, kLane + 1}, {4, BuildingDims::kLedge, 2.0f}, stone);
  SceneNode& window = scene.CreateNode("Window Wall", &lane);
  window.set_position({8, 0, kLane});
  const float sill = BuildingDims::kSillHeight, head = BuildingDims::kWindowTop, top = 3.5f;
  Block(scene, window, "Below", {8, 0, kLane}, {4, sill, 0.3f}, stone);
  Block(scene, window, "Left", {6.5f, sill, kLane}, {1, top - sill, 0.3f}, stone);
  Block(scene, window, "Right", {9.5f, sill, kLane}, {1, top - sill, 0.3f}, stone);
  Block(scene, window, "Above", {8, head, kLane}, {2, top - head, 0.3f}, stone);

  // A cottage to clear on the east side.
  BuildingLayout cottage = MakeBuildingLayout(BuildingKind::Cottage);
  SceneNode& house = scene.CreateNode("Cottage", &course);
  house.SetPositionAndRotation({20, 0, -14}, Quat::Euler(0, -90, 0));
  std::vector<Vec3> verts;
  std::vector<uint32_t> idx;
  LayoutTriangles(cottage, verts, idx);
  house.AddComponent<MeshCollider>(std::move(verts), std::move(idx));
  auto houseMesh = std::make_shared<Mesh>();
  for (const BoxPiece& p : cottage.pieces)
    AppendMesh(*houseMesh,
               *MakeBox(p.halfExtents * 2, p.kind == PieceKind::Roof ? Color{0.7f, 0.3f, 0.2f}
                                                                     : Color{0.9f, 0.86f, 0.76f}),
               p.center, p.rotation);
  house.AddComponent<MeshRenderer>(houseMesh, Material{Color::White(), false, true});

  Stage(scene, course, 1, -10, 4);
  Stage(scene, course, 2, 30, 6);
  Switch(scene, course, "Finish", {0, 0, 64});

  SceneNode& hints = scene.CreateNode("Hints", &course);
  for (auto [name, z] : {std::pair{"Hint Climb", -32.0f}, std::pair{"Hint Shoot", -16.0f}}) {
    SceneNode& h = scene.CreateNode(name, &hints);
    h.set_position({0, 0, z});
    h.AddComponent<BoxCollider>(Vec3{2 * kHalfWidth, 3, 3}, Vec3{0, 1.5f, 0}).set_isTrigger(true);
    h.set_layer(2);
  }

  SceneNode& gc = BuildGameControllerWithHud(scene);
  scene.CreateNode("Musics").set_tag("Music");
  AddTimeTrialLabels(*gc.Find("ScreenHUD/Timer"));
  AddHintPanel(*gc.Find("ScreenHUD"));
  BuildTouchControls(scene);
  // As in the match: the HUD and the controls keep their reference layout
  // on narrow windows too, so the hint panel stays clear of the buttons.
  for (const char* path : {"GameController/ScreenHUD", "TCX-FPP-Rig/TCX-Canvas"})
    if (SceneNode* c = scene.FindPath(path))
      if (!c->GetComponent<CanvasFit>()) c->AddComponent<CanvasFit>();
}

}  // namespace isl::content
