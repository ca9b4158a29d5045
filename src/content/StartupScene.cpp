#include "content/RenderShowcase.hpp"
#include "content/Scenes.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::content {

void BuildStartupScene(Scene& scene) {
  SceneNode& cam = scene.CreateNode("Main Camera");
  cam.set_tag("MainCamera");
  cam.set_localPosition({0, 2, -10});
  // Each subsystem adds its objects below, one call per part.
  BuildRenderShowcase(scene);
}

}  // namespace isl::content
