/*
 * Builds a small outdoor scene from procedural meshes. IslandField computes one grid of heights
 * that serves twice: MakeTerrain turns it into the visible ground, and BuildRenderShowcase samples
 * it again to stand the boxes, figure and trees on that ground. Terrain and props hang under one
 * "Showcase" node left at its initial transform, so field coordinates double as their local
 * positions. The camera stays outside that node and is reused if the scene has one.
 */
#include "content/RenderShowcase.hpp"

#include <cmath>

#include "platform/render/Camera.hpp"
#include "platform/render/ColorCorrectionCurves.hpp"
#include "platform/render/Environment.hpp"
#include "platform/render/MeshFactory.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::content {

namespace {

// An island: a smooth hill falling into the sea, with a few bumps.
Heightfield IslandField() {
  Heightfield f;
  f.columns = f.rows = 61;
  f.cellSize = 2;
  f.origin = {-60, 0, -30};
  f.heights.resize(static_cast<size_t>(f.columns) * f.rows);
  for (int r = 0; r < f.rows; ++r)
    for (int c = 0; c < f.columns; ++c) {
      float x = f.origin.x + c * f.cellSize, z = f.origin.z + r * f.cellSize;
      // The hill is centred on (0, 30), the middle of the grid. At (0, 0), d is 30 / 55 = 0.545,
      // so h is 9 * 0.7025 - 1.5, about 4.8; the sine is zero there and the bump around (18, 45)
      // adds next to nothing.
      float d = std::sqrt(x * x + (z - 30) * (z - 30)) / 55.0f;
      float h = 9.0f * (1 - d * d) - 1.5f;
      h += 1.2f * std::sin(x * 0.21f) * std::cos(z * 0.17f);
      h += 3.5f * std::exp(-((x - 18) * (x - 18) + (z - 45) * (z - 45)) / 120.0f);
      // The far corners would drop to about -14, so the sea bed is cut flat at -4.
      f.heights[static_cast<size_t>(r) * f.columns + c] = std::max(-4.0f, h);
    }
  return f;
}

Color IslandColor(Vec3 center, Vec3 normal) {
  if (center.y < 0.6f) return {0.86f, 0.8f, 0.58f};   // sand
  if (normal.y < 0.82f) return {0.5f, 0.47f, 0.43f};  // rock on steep faces
  float t = Clamp01((center.y - 0.6f) / 9.0f);
  return LerpColor({0.36f, 0.62f, 0.25f}, {0.28f, 0.5f, 0.22f}, t);  // grass
}

// Merges the body parts into one mesh with a colour per part, so a single renderer draws the whole
// figure.
MeshPtr FigureMesh() {
  auto m = std::make_shared<Mesh>();
  m->name = "Figure";
  Color skin{0.93f, 0.76f, 0.6f}, shirt{0.2f, 0.5f, 0.8f}, trousers{0.25f, 0.25f, 0.3f};
  AppendMesh(*m, *MakeCapsule(0.28f, 1.0f, 10, 6), {0, 1.15f, 0}, {}, Vec3::One(), shirt);
  AppendMesh(*m, *MakeSphere(0.2f, 10, 6), {0, 1.85f, 0}, {}, Vec3::One(), skin);
  for (float side : {-1.0f, 1.0f}) {
    AppendMesh(*m, *MakeCapsule(0.1f, 0.8f, 8, 4), {side * 0.4f, 1.2f, 0},
               Quat::Euler(0, 0, side * 12), Vec3::One(), shirt);
    AppendMesh(*m, *MakeCapsule(0.12f, 0.9f, 8, 4), {side * 0.14f, 0.45f, 0}, {}, Vec3::One(),
               trousers);
  }
  return m;
}

SceneNode& AddMesh(Scene& scene, const char* name, MeshPtr mesh, Material mat, Vec3 pos,
                   Vec3 euler = {}, SceneNode* parent = nullptr) {
  SceneNode& n = scene.CreateNode(name, parent);
  n.set_localPosition(pos);
  n.set_localEulerAngles(euler);
  n.AddComponent<MeshRenderer>(std::move(mesh), mat);
  return n;
}

}  // namespace

void BuildRenderShowcase(Scene& scene) {
  SceneNode* camNode = scene.FindPath("Main Camera");  // nothing is active while building
  if (!camNode) {
    camNode = &scene.CreateNode("Main Camera");
    camNode->set_tag("MainCamera");
  }
  camNode->set_localPosition({0, 10, -26});
  camNode->set_localEulerAngles({12, 0, 0});
  if (!camNode->GetComponent<Camera>()) camNode->AddComponent<Camera>();
  if (!camNode->GetComponent<ColorCorrectionCurves>())
    camNode->AddComponent<ColorCorrectionCurves>().set_enabled(false);

  SceneNode& world = scene.CreateNode("Showcase");
  world.AddComponent<Environment>();
  Heightfield field = IslandField();
  auto& terrain = AddMesh(scene, "Terrain", MakeTerrain(field, IslandColor), {}, {}, {}, &world);
  terrain.set_tag("Ground");

  // A box is placed by its centre, so each is raised by half its height: 1 for the red box, 0.6
  // for the crates.
  float groundAt0 = field.SampleHeight(0, 0);
  AddMesh(scene, "Red Box", MakeBox({2, 2, 2}), {ShowcaseColors::kRedBox}, {0, groundAt0 + 1, 0},
          {0, 30, 0}, &world);
  // The y of these entries is ignored; the height comes from the field.
  const Vec3 crates[] = {{-5, 0, 4}, {-6.2f, 0, 5.5f}, {6, 0, 6}};
  for (Vec3 c : crates)
    AddMesh(scene, "Crate", MakeBox({1.2f, 1.2f, 1.2f}), {{0.62f, 0.45f, 0.26f}},
            {c.x, field.SampleHeight(c.x, c.z) + 0.6f, c.z}, {0, c.x * 7, 0}, &world);
  AddMesh(scene, "Figure", FigureMesh(), {}, {3.5f, field.SampleHeight(3.5f, 1), 1}, {0, -30, 0},
          &world);
  // Trees: a trunk and two cones.
  for (int i = 0; i < 7; ++i) {
    float x = -22 + i * 7.5f, z = 26 + (i % 3) * 6.0f;
    auto tree = std::make_shared<Mesh>();
    AppendMesh(*tree, *MakeCylinder(0.25f, 2, 6), {0, 1, 0}, {}, Vec3::One(), {0.45f, 0.3f, 0.18f});
    AppendMesh(*tree, *MakeCone(1.6f, 3, 7), {0, 3, 0}, {}, Vec3::One(), {0.2f, 0.45f, 0.2f});
    AppendMesh(*tree, *MakeCone(1.2f, 2.4f, 7), {0, 4.4f, 0}, {}, Vec3::One(),
               {0.24f, 0.52f, 0.24f});
    // Sunk by 0.1 so that the trunk's rim does not hover on sloping ground.
    AddMesh(scene, "Tree", tree, {}, {x, field.SampleHeight(x, z) - 0.1f, z}, {0, i * 40.0f, 0},
            &world);
  }
  // The zone wall: a translucent open cylinder.
  AddMesh(scene, "Zone Wall", MakeCylinder(14, 30, 48, false), {ShowcaseColors::kWall, false, true},
          {-4, 10, 20}, {}, &world);

  SceneNode& fountain = scene.CreateNode("Sparks", &world);
  fountain.set_localPosition({-3, groundAt0 + 0.2f, 1});
  // Positive pitch looks down, as with the camera's 12, so -90 points the node's forward axis
  // straight up.
  fountain.set_localEulerAngles({-90, 0, 0});
  auto& ps = fountain.AddComponent<ParticleSystem>();
  ps.looping = true;
  ps.playOnAwake = true;
  ps.emissionRate = 60;
  // At 60 particles a second living 1.2 s each, about 72 are alive at once, well under this cap.
  ps.maxParticles = 200;
  ps.startSpeed = 5;
  ps.startLifetime = 1.2f;
  ps.gravityModifier = 0.6f;
  ps.startSize = 0.35f;
  ps.endSize = 0.1f;
}

}  // namespace isl::content
