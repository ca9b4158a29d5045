#include "content/Scenes.hpp"

#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"

namespace isl::content {

namespace {
void BuildStartup(Scene& scene) {
  SceneNode& cam = scene.CreateNode("Main Camera");
  cam.set_tag("MainCamera");
  cam.set_localPosition({0, 1, -10});
}
}  // namespace

void RegisterScenes(Application& app) {
  app.scenes().Register(0, "startup", BuildStartup);
}

}  // namespace isl::content
