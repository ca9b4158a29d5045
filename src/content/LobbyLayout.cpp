#include "content/LobbyLayout.hpp"

#include "content/CharacterModel.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshFactory.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::content {

void BuildLobbyObjects(Scene& scene) {
  SceneNode& stage = scene.CreateNode("Stage");
  stage.set_position({0, 0.3f, 0});  // the plinth stands clear of the sea
  // A sandy plinth in the sea, framed by the menu camera.
  stage.AddComponent<MeshRenderer>(MakeCylinder(1.1f, 0.2f, 24, true, {0.85f, 0.8f, 0.7f}),
                                   Material{});
  if (SceneNode* cam = scene.FindPath("Main Camera")) {
    cam->SetPositionAndRotation({0, 1.4f, -4.6f}, Quat::Euler(4, 0, 0));
    if (!cam->GetComponent<Camera>()) cam->AddComponent<Camera>().fieldOfView = 45;
  }
  // The figure faces the camera, which the lobby places at (0, 2, -10).
  SceneNode& figure = scene.CreateNode("PlayerMenu", &stage);
  figure.set_localPosition({0, 0.1f, 0});
  figure.set_localRotation(Quat::Euler(0, 180, 0));
  BuildHumanoidCharacter(figure);
}

}  // namespace isl::content
