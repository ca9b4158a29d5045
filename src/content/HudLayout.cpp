#include "content/HudLayout.hpp"

#include "platform/scene/Scene.hpp"

namespace isl::content {

namespace {
constexpr int kUiLayer = 5;

SceneNode& Ui(Scene& scene, const char* name, SceneNode& parent) {
  SceneNode& n = scene.CreateNode(name, &parent);
  n.set_layer(kUiLayer);
  return n;
}
}  // namespace

SceneNode& BuildControlsRig(Scene& scene) {
  SceneNode& rig = scene.CreateNode("TCX-FPP-Rig");
  rig.set_layer(kUiLayer);
  SceneNode& canvas = Ui(scene, "TCX-Canvas", rig);
  SceneNode& panel = Ui(scene, "TCX-Panel", canvas);
  SceneNode& aid = Ui(scene, "AidButton", panel);
  Ui(scene, "HealthText", aid);
  SceneNode& list = Ui(scene, "PickUP-Items-List", canvas);
  SceneNode& viewport = Ui(scene, "Viewport", list);
  SceneNode& content = Ui(scene, "Content", viewport);
  SceneNode& sample = Ui(scene, "ButtonSample", content);
  sample.SetActive(false);  // copies of it become the item buttons
  return canvas;
}

SceneNode& BuildGameControllerWithHud(Scene& scene) {
  SceneNode& gc = scene.CreateNode("GameController");
  gc.set_tag("GameController");
  SceneNode& hud = Ui(scene, "ScreenHUD", gc);
  SceneNode& weaponHud = Ui(scene, "WeaponHUD", hud);
  Ui(scene, "Weapon", weaponHud);
  SceneNode& data = Ui(scene, "Data", weaponHud);
  Ui(scene, "Mag", data);
  Ui(scene, "Label", data);
  return gc;
}

}  // namespace isl::content
