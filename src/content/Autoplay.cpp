#include "content/Autoplay.hpp"

#include "match/Autopilot.hpp"
#include "platform/app/Application.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::content {

void AddAutopilot(Scene& scene) {
  if (!scene.app().config().autoplay) return;
  scene.CreateNode("Autopilot").AddComponent<Autopilot>();
}

}  // namespace isl::content
