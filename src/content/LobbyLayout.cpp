#include "content/LobbyLayout.hpp"

#include "content/CharacterModel.hpp"
#include "lobby/Charrotate.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/ColorCorrectionCurves.hpp"
#include "platform/render/Environment.hpp"
#include "platform/render/MeshFactory.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::content {

namespace {

void AddMesh(SceneNode& parent, const char* name, MeshPtr mesh, Vec3 at, bool shadows = true) {
  SceneNode& n = parent.scene().CreateNode(name, &parent);
  n.set_localPosition(at);
  n.AddComponent<MeshRenderer>(std::move(mesh), Material{}).castShadows = shadows;
}

/// A far island of the backdrop: a green hill in a ring of sand.
void AddFarIsland(Scene& scene, Vec3 at, float radius) {
  SceneNode& isle = scene.CreateNode("FarIsland");
  isle.set_position(at);
  AddMesh(isle, "Sand", MakeCylinder(radius, 4, 20, true, Color::FromBytes(214, 196, 150)),
          {0, -1.6f, 0}, false);
  AddMesh(isle, "Hill", MakeCone(radius * 0.8f, radius * 0.5f, 14, Color::FromBytes(70, 120, 60)),
          {0, 0.4f + radius * 0.25f, 0}, false);
}

}  // namespace

SceneNode& BuildLobbyObjects(Scene& scene) {
  // A high sun from over the camera's shoulder lights the figure's front and
  // keeps the plinth's shadow short.
  Environment& env = scene.CreateNode("Environment").AddComponent<Environment>();
  env.sunDirection = {-0.35f, -0.85f, 0.4f};
  env.fogStart = 150;
  env.fogEnd = 900;

  SceneNode& stage = scene.CreateNode("Stage");
  // The figure stands a metre above the sea: the waves (a little under half a
  // metre high) wash round a rock column well below the sand on its top, and
  // the column's steep sides meet the water cleanly.
  stage.set_position({0, 1.0f, 0});
  // The plinth casts no shadow: on the moving waves at its foot one would
  // only flicker. The figure's shadow falls on the sand.
  AddMesh(stage, "Rock", MakeCylinder(1.55f, 3.4f, 28, true, Color::FromBytes(118, 110, 100)),
          {0, -1.82f, 0}, false);
  AddMesh(stage, "Sand", MakeCylinder(1.4f, 0.14f, 28, true, Color::FromBytes(196, 176, 132)),
          {0, -0.07f, 0}, false);
  AddFarIsland(scene, {-170, 0, 420}, 38);
  AddFarIsland(scene, {240, 0, 520}, 55);
  AddFarIsland(scene, {40, 0, 480}, 30);

  if (SceneNode* cam = scene.FindPath("Main Camera")) {
    cam->SetPositionAndRotation({0, 2.1f, -4.7f}, Quat::Euler(5, 0, 0));
    Camera* c = cam->GetComponent<Camera>();
    if (!c) c = &cam->AddComponent<Camera>();
    c->fieldOfView = 45;
    c->nearClipPlane = 0.2f;
    c->farClipPlane = 1500;
    if (!cam->GetComponent<ColorCorrectionCurves>()) cam->AddComponent<ColorCorrectionCurves>();
  }
  // The figure faces the camera and turns when the player drags across the screen.
  SceneNode& figure = scene.CreateNode("PlayerMenu", &stage);
  figure.set_localRotation(Quat::Euler(0, 180, 0));
  BuildHumanoidCharacter(figure);
  figure.AddComponent<Charrotate>();
  return stage;
}

}  // namespace isl::content
