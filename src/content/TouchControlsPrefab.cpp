#include "content/TouchControlsPrefab.hpp"

#include "platform/app/Application.hpp"
#include "platform/ui/TouchButton.hpp"
#include "platform/ui/TouchLookArea.hpp"
#include "platform/ui/TouchStick.hpp"
#include "platform/ui/UiKit.hpp"
#include "platform/ui/UiSystem.hpp"

namespace isl::content {

namespace {
using uikit::Place;

struct ButtonSpec {
  const char* node;
  const char* control;
  const char* label;
  Place place;  // from the bottom-right corner unless anchored otherwise
  float diameter;
};

// Thumb reach on a phone held in landscape: fire and jump under the right
// thumb, the others in a ring around them, pause at the top. Each cluster
// hangs from one screen corner so it keeps its shape on any aspect ratio.
// Positions are of the button's centre from its anchor point.
const ButtonSpec kButtons[] = {
    {"FireButton", "Fire1", "FIRE", {{1, 0}, {}, {-150, 170}}, 150},
    {"FireButtonLeft", "Fire1", "FIRE", {{0, 0}, {}, {110, 490}}, 96},
    {"AimButton", "Aim", "AIM", {{1, 0}, {}, {-300, 110}}, 96},
    {"ShoulderButton", "Aim Shoulder", "\xE2\x86\x94", {{1, 0}, {}, {-290, 430}}, 70},
    {"JumpButton", "Jump", "JUMP", {{1, 0}, {}, {-80, 330}}, 96},
    {"SprintButton", "Sprint", "RUN", {{0, 0}, {}, {360, 80}}, 84},
    {"CoverButton", "Cover", "COVER", {{1, 0}, {}, {-230, 300}}, 84},
    {"ChangeButton", "Change", "SWAP", {{1, 0}, {}, {-90, 460}}, 84},
    {"ReloadButton", "R", "R", {{1, 0}, {}, {-380, 250}}, 78},
    {"QButton", "Q", "DROP", {{1, 0}, {}, {-240, 570}}, 70},
    {"EButton", "E", "E", {{1, 0}, {}, {-150, 570}}, 70},
    {"AidButton", "Aidkit", "+", {{0.5f, 0}, {}, {210, 70}}, 84},
    {"PauseButton", "Pause", "II", {{0.5f, 1}, {}, {0, -50}}, 64},
};

void AddControlButton(SceneNode& panel, const ButtonSpec& b) {
  UiSprites& sprites = panel.app().System<UiSystem>().sprites();
  Place p = b.place;
  p.size = {b.diameter, b.diameter};
  Image& bg =
      uikit::CreateImage(panel, b.node, p, Color{0.1f, 0.12f, 0.16f, 0.45f}, sprites.Disc());
  SceneNode& n = bg.node();
  n.GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
  uikit::CreateImage(n, "Ring", {{0.5f, 0.5f}, p.size, {}}, Color{1, 1, 1, 0.7f}, sprites.Ring())
      .raycastTarget = false;
  Text& label =
      uikit::CreateText(n, "Label", b.label, b.diameter * 0.24f, {{0.5f, 0.5f}, p.size, {}});
  label.bold = true;
  auto& tb = n.AddComponent<TouchButton>();
  tb.buttonName = b.control;
  tb.targetGraphic = &bg;
  tb.normalColor = Color::White();
  tb.pressedColor = Color{2.0f, 2.0f, 2.0f, 1.6f};
}
}  // namespace

SceneNode& BuildTouchControls(Scene& scene) {
  SceneNode& rig = scene.CreateNode("TCX-FPP-Rig");
  rig.set_layer(5);
  SceneNode& canvasNode = scene.CreateNode("TCX-Canvas", &rig);
  canvasNode.set_layer(5);
  canvasNode.AddComponent<RectTransform>();
  auto& canvas = canvasNode.AddComponent<Canvas>();
  canvas.referenceResolution = {1280, 720};
  // Phones are held in landscape: scale with the height, so thumbs find
  // the controls at the same size on any width.
  canvas.matchWidthOrHeight = 1;
  canvas.sortingOrder = 10;
  canvasNode.AddComponent<CanvasGroup>();

  // The look area lies under everything else: the right two thirds of the screen.
  SceneNode& look = uikit::CreateRect(canvasNode, "LookArea", {});
  auto* lrt = look.GetComponent<RectTransform>();
  lrt->anchorMin = {0.33f, 0};
  lrt->anchorMax = {1, 1};
  lrt->sizeDelta = {};
  look.AddComponent<Image>().color = Color::Clear();
  look.AddComponent<TouchLookArea>();

  SceneNode& panel = uikit::CreateStretched(canvasNode, "TCX-Panel");

  UiSprites& sprites = scene.app().System<UiSystem>().sprites();
  Image& base = uikit::CreateImage(panel, "MoveStick", {{0, 0}, {230, 230}, {180, 190}},
                                   Color{0.1f, 0.12f, 0.16f, 0.4f}, sprites.Disc());
  uikit::CreateImage(base.node(), "Ring", {{0.5f, 0.5f}, {230, 230}, {}}, Color{1, 1, 1, 0.5f},
                     sprites.Ring())
      .raycastTarget = false;
  Image& knob = uikit::CreateImage(base.node(), "Handle", {{0.5f, 0.5f}, {96, 96}, {}},
                                   Color{1, 1, 1, 0.75f}, sprites.Disc());
  knob.raycastTarget = false;
  base.node().GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
  auto& stick = base.node().AddComponent<TouchStick>();
  stick.handle = knob.node().GetComponent<RectTransform>();
  stick.movementRange = 90;
  stick.targetGraphic = &base;

  for (const ButtonSpec& b : kButtons) AddControlButton(panel, b);
  // The aid kit count sits on its button.
  SceneNode* aid = panel.Find("AidButton");
  Text& count = uikit::CreateText(*aid, "HealthText", "0", 20, {{1, 1}, {44, 30}, {-6, -4}});
  count.bold = true;
  count.shadowColor = Color{0, 0, 0, 0.8f};

  // The pick-up list: shown by the loot while it holds buttons.
  // Left of centre, clear of the crosshair and of the left thumb's buttons.
  ScrollList& list =
      uikit::CreateScrollList(canvasNode, "PickUP-Items-List", {{0, 0.5f}, {250, 230}, {250, 20}});
  if (Image* back = list.node().GetComponent<Image>()) back->color = Color{0, 0, 0, 0.18f};
  SceneNode& content = list.content->node();
  // The entry's icon carries its own backdrop; the name sits on its right.
  Button& sample = uikit::CreateButton(content, "ButtonSample", "", {{0.5f, 1}, {240, 64}, {}},
                                       Color::White());
  sample.node().GetComponent<Image>()->type = Image::Type::Simple;
  if (SceneNode* label = sample.node().Find("Text")) {
    label->GetComponent<RectTransform>()->Stretch(118, 4, 8, 4);
    Text* t = label->GetComponent<Text>();
    t->fontSize = 15;
    t->alignment = TextAnchor::MiddleRight;
    t->raycastTarget = false;
  }
  sample.node().SetActive(false);
  list.node().SetActive(false);
  return rig;
}

}  // namespace isl::content
