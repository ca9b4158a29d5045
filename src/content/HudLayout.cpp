#include "content/HudLayout.hpp"

#include "platform/scene/Scene.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiKit.hpp"

namespace isl::content {

namespace {
constexpr int kUiLayer = 5;
/// Round markers of the weapon HUD: as many as the largest magazine holds.
constexpr int kMagMarkers = 32;
using uikit::Place;
}  // namespace

SceneNode& BuildGameControllerWithHud(Scene& scene) {
  SceneNode& gc = scene.CreateNode("GameController");
  gc.set_tag("GameController");
  SceneNode& hud = scene.CreateNode("ScreenHUD", &gc);
  hud.AddComponent<RectTransform>();
  Canvas& canvas = hud.AddComponent<Canvas>();
  canvas.matchWidthOrHeight = 1;
  canvas.sortingOrder = 5;  // under the touch controls
  hud.AddComponent<CanvasGroup>();

  // Top left, clear of the touch buttons: the weapon in hand, its rounds and
  // its name.
  SceneNode& weaponHud = uikit::CreateRect(hud, "WeaponHUD", {{0, 1}, {320, 96}, {180, -62}});
  uikit::CreatePanel(weaponHud, "Backdrop", {{0.5f, 0.5f}, {320, 96}, {}},
                     Color{0.05f, 0.07f, 0.1f, 0.45f})
      .raycastTarget = false;
  // No icon until a weapon is taken: see-through until its sprite is set.
  // The pivot sits on the anchor, so these offsets are from the box's edges:
  // the icon fills the left part and the counts the right, side by side.
  uikit::CreateImage(weaponHud, "Weapon", {{0, 0.5f}, {120, 72}, {12, 0}}, Color{1, 1, 1, 0})
      .raycastTarget = false;
  SceneNode& data = uikit::CreateRect(weaponHud, "Data", {{1, 0.5f}, {170, 86}, {-12, 0}});
  // One marker per round of the magazine, filled while loaded.
  SceneNode& mag = uikit::CreateRect(data, "Mag", {{0.5f, 0}, {170, 14}, {0, 14}});
  for (int i = 0; i < kMagMarkers; ++i) {
    float x = -85 + 2.5f + i * (170.0f / kMagMarkers);
    uikit::CreateImage(mag, "Round", {{0.5f, 0.5f}, {3, 12}, {x, 0}}, Color{1, 1, 1, 0})
        .raycastTarget = false;
  }
  // The magazine and reserve counts, "30/90".
  Text& label = uikit::CreateText(data, "Label", "", 34, {{0.5f, 1}, {170, 46}, {0, -20}},
                                  TextAnchor::MiddleRight);
  label.bold = true;
  label.raycastTarget = false;

  // Top centre: the zone's countdown (or the time trial's clock).
  Text& timer = uikit::CreateText(hud, "Timer", "", 26, {{0.5f, 1}, {360, 40}, {0, -110}});
  timer.bold = true;
  timer.shadowColor = Color{0, 0, 0, 0.6f};
  timer.raycastTarget = false;
  for (SceneNode* n : {&hud, &weaponHud, &data}) n->SetLayerRecursively(kUiLayer);
  return gc;
}

void AddTimeTrialLabels(SceneNode& timer) {
  uikit::CreateText(timer, "Current", "0.00", 30, {{0.5f, 0.5f}, {240, 40}, {0, -4}})
      .raycastTarget = false;
  uikit::CreateText(timer, "Best", "", 18, {{0.5f, 0}, {240, 26}, {0, -22}},
                    TextAnchor::MiddleCenter, Color{1, 0.85f, 0.3f})
      .raycastTarget = false;
  timer.SetLayerRecursively(kUiLayer);
}

SceneNode& AddHintPanel(SceneNode& hud) {
  // Above the player's head, under the ammunition row: clear of the round
  // buttons on the right (R, AIM, the shoulder swap) and the left FIRE.
  // (The pivot sits on the anchor: 430 is the panel's bottom edge.)
  Image& panel = uikit::CreatePanel(hud, "InfoUI", {{0.5f, 0}, {600, 76}, {0, 430}});
  panel.raycastTarget = false;
  Text& text = uikit::CreateText(panel.node(), "Text", "", 20, {{0.5f, 0.5f}, {580, 68}, {}});
  text.raycastTarget = false;
  panel.node().SetLayerRecursively(kUiLayer);
  panel.node().SetActive(false);
  return panel.node();
}

}  // namespace isl::content
