#include "content/LobbyLayout.hpp"

#include "platform/scene/Scene.hpp"

namespace isl::content {

void BuildLobbyObjects(Scene& scene) {
  scene.CreateNode("PlayerData");
  SceneNode& stage = scene.CreateNode("Stage");
  stage.set_position({0, 0, 0});
  // The figure faces the camera, which the lobby places at (0, 2, -10).
  SceneNode& figure = scene.CreateNode("PlayerMenu", &stage);
  figure.set_localPosition({0, 0, 0});
  figure.set_localRotation(Quat::Euler(0, 180, 0));
}

}  // namespace isl::content
