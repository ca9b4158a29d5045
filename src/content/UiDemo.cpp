// The "ui-demo" scene: every widget on one canvas (text with markup, buttons,
// a slider, toggles in a group, a scroll list, a text field) over the match's
// touch controls, with a readout of the control values. For looking at the
// UI and trying it by hand.
#include <cstdio>

#include "content/Scenes.hpp"
#include "content/SoundBank.hpp"
#include "content/TouchControlsPrefab.hpp"
#include "platform/app/Application.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/input/TouchControls.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshFactory.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/ui/UiKit.hpp"

namespace isl::content {

namespace {
using uikit::Place;

/// Shows what the controls and widgets report.
class UiDemo : public Behaviour {
 public:
  ISL_CLONEABLE(UiDemo)
  void RemapRefs(const CloneMap& m) override { m.Remap(readout, status, slider, clickSound); }
  // A Ref added here belongs in RemapRefs too, so that a cloned demo refers to the widgets of its
  // own copy.
  Ref<Text> readout;
  Ref<Text> status;
  Ref<Slider> slider;
  Ref<AudioSource> clickSound;
  int clicks = 0;

  // Rebuilds the whole readout from the current input on each update, and does nothing while no
  // readout is assigned.
  void Update() override {
    if (!readout) return;
    TouchControls& in = app().input();
    // The numbers have a bounded, short format, so a fixed buffer does; snprintf would cut off
    // longer text, not overrun. The held names are gathered in a string since their total length
    // varies.
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "Horizontal <b>%+.2f</b>   Vertical <b>%+.2f</b>\n"
                  "Mouse X <b>%+.2f</b>   Mouse Y <b>%+.2f</b>   touches <b>%d</b>",
                  in.GetAxis("Horizontal"), in.GetAxis("Vertical"), in.GetAxis("Mouse X"),
                  in.GetAxis("Mouse Y"), in.touchCount());
    std::string held;
    // Names appear in this order, not the order of pressing: holding Jump and then Fire1 gives
    // "Fire1, Jump". With none held the line shows "-".
    for (const char* b : {"Fire1", "Aim", "Aim Shoulder", "Sprint", "Jump", "Cover", "Change", "R",
                          "Q", "E", "Aidkit", "Pause"})
      if (in.GetButton(b)) held += std::string(held.empty() ? "" : ", ") + b;
    readout->text =
        std::string(buf) + "\nHeld: <color=#ffd34d>" + (held.empty() ? "-" : held) + "</color>";
  }

  // Shared by the Play, Settings and list buttons, so the count runs across all of them: Play
  // followed by Item 3 ends with "Item 3" and (2). The count rises even when there is no status
  // text or sound.
  void Clicked(const std::string& what) {
    ++clicks;
    if (status) status->text = "Clicked <b>" + what + "</b> (" + std::to_string(clicks) + ")";
    if (clickSound) clickSound->PlayOneShot(clickSound->clip);
  }
};

}  // namespace

// The demo component is created before the widgets it refers to, and its references are filled in
// as each widget is built. The readout comes last.
void BuildUiDemoScene(Scene& scene) {
  // A sky, a beach and a few crates behind the widgets, as in a match.
  SceneNode& cam = scene.CreateNode("Main Camera");
  cam.set_tag("MainCamera");
  cam.set_localPosition({0, 1.8f, -8});
  cam.set_localEulerAngles({8, 0, 0});
  cam.AddComponent<Camera>();
  cam.AddComponent<AudioListener>();
  SceneNode& sand = scene.CreateNode("Sand");
  sand.set_localPosition({0, 0.3f, 30});
  sand.AddComponent<MeshRenderer>(MakePlane(60, 60), Material{Color{0.86f, 0.78f, 0.55f, 1}});
  const Vec3 crates[] = {{-5, 0.8f, 3}, {5.5f, 0.8f, 5}, {-8, 0.8f, 9}, {9, 0.8f, 12}};
  for (int i = 0; i < 4; ++i) {
    SceneNode& crate = scene.CreateNode("Crate" + std::to_string(i));
    crate.set_localPosition(crates[i]);
    // Turns the crates by 0, 25, 50 and 75 degrees so that they don't line up.
    crate.set_localEulerAngles({0, 25.0f * i, 0});
    crate.AddComponent<MeshRenderer>(MakeBox({1, 1, 1}), Material{Color{0.62f, 0.42f, 0.22f, 1}});
  }

  BuildTouchControls(scene);

  SceneNode& canvas = uikit::CreateCanvas(scene, "DemoCanvas", {1280, 720}, 20);
  canvas.GetComponent<Canvas>()->matchWidthOrHeight = 1;
  auto& demo = canvas.AddComponent<UiDemo>();
  auto& click = canvas.AddComponent<AudioSource>();
  // The source stays silent until Clicked plays its clip.
  click.playOnAwake = false;
  click.clip = Sounds(scene.app()).buttonClick;
  demo.clickSound = &click;

  // The rows below are placed by hand from the panel's top edge, each y offset leaving room for
  // the row above. The title at -14 is 66 high, so the status line starts at -80; changing one
  // height means moving the rows under it.
  Image& panel = uikit::CreatePanel(canvas, "Panel", {{0.5f, 1}, {480, 560}, {-30, -100}});
  SceneNode& p = panel.node();
  // The sample ends with an unknown colour name and a bold tag that is never closed, so the
  // handling of bad markup can be seen beside the valid kind.
  Text& title =
      uikit::CreateText(p, "Title",
                        "<b>Islandfall</b> <color=#ffcc33>UI</color>: <color=red>red</color>, "
                        "<color=green>green <b>bold</b></color>, <color=nope>bad</color>, <b>open",
                        20, {{0.5f, 1}, {450, 66}, {0, -14}});
  title.shadowColor = Color{0, 0, 0, 0.6f};

  Text& status =
      uikit::CreateText(p, "Status", "Nothing clicked yet", 18, {{0.5f, 1}, {450, 26}, {0, -80}});
  demo.status = &status;
  Button& play = uikit::CreateButton(p, "PlayButton", "Play", {{0.5f, 1}, {136, 50}, {-150, -114}});
  // The demo is passed to AddListener and handed back as the callback's argument, so the lambda
  // captures nothing.
  play.onClick.AddListener(demo, [](UiDemo& d) { d.Clicked("Play"); });
  Button& settings =
      uikit::CreateButton(p, "SettingsButton", "Settings", {{0.5f, 1}, {136, 50}, {0, -114}},
                          Color{0.55f, 0.3f, 0.8f, 1});
  settings.onClick.AddListener(demo, [](UiDemo& d) { d.Clicked("Settings"); });
  Button& off =
      uikit::CreateButton(p, "DisabledButton", "Disabled", {{0.5f, 1}, {136, 50}, {150, -114}});
  // This button has no listener either, so it never changes the click count.
  off.interactable = false;

  Slider& slider =
      uikit::CreateSlider(p, "VolumeSlider", {{0.5f, 1}, {280, 32}, {-70, -178}}, 0, 1, 0.6f);
  // The text repeats the slider's starting value of 0.6 by hand, because the listener below is
  // added after the slider is made and runs on later changes. Change both together.
  Text& value = uikit::CreateText(p, "SliderValue", "Volume 0.60", 18,
                                  {{0.5f, 1}, {130, 32}, {160, -178}}, TextAnchor::MiddleLeft);
  slider.onValueChanged.AddListener(value, [](Text& v, float x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Volume %.2f", x);
    v.text = buf;
  });
  demo.slider = &slider;

  SceneNode& groupNode = uikit::CreateRect(p, "QualityGroup", {{0.5f, 1}, {450, 40}, {0, -218}});
  auto& group = groupNode.AddComponent<ToggleGroup>();
  // Low and High share the group, and High starts as the chosen one. Grading below passes no
  // group, so it switches independently of them.
  uikit::CreateToggle(groupNode, "Low", "Low", {{0, 0.5f}, {100, 32}, {0, 0}}, &group, false);
  uikit::CreateToggle(groupNode, "High", "High", {{0, 0.5f}, {100, 32}, {110, 0}}, &group, true);
  uikit::CreateToggle(groupNode, "Grading", "Colour grading", {{0, 0.5f}, {220, 32}, {225, 0}},
                      nullptr, true);

  InputField& name =
      uikit::CreateInputField(p, "NameField", "Enter your name", {{0.5f, 1}, {400, 44}, {0, -266}});
  name.characterLimit = 16;

  // Twelve rows of 40 need at least 480 units of height against the 190 visible, so there is
  // always something to scroll.
  ScrollList& list = uikit::CreateScrollList(p, "ItemList", {{0.5f, 1}, {400, 190}, {0, -320}});
  for (int i = 1; i <= 12; ++i) {
    // Items 3, 6, 9 and 12 carry the coloured "rare" mark.
    std::string label =
        "Item " + std::to_string(i) + (i % 3 == 0 ? "  <color=#7fdfff>rare</color>" : "");
    Button& b = uikit::CreateButton(list.content->node(), "Item" + std::to_string(i), label,
                                    {{0.5f, 1}, {380, 40}, {}}, Color{0.2f, 0.24f, 0.3f, 1});
    // The plain name is kept apart from the label so that the status line shows no "rare" mark. It
    // is captured by copy because the string ends with this pass of the loop.
    std::string what = "Item " + std::to_string(i);
    b.onClick.AddListener(demo, [what](UiDemo& d) { d.Clicked(what); });
  }

  Image& bar = uikit::CreateImage(p, "HealthBar", {{0.5f, 0}, {400, 16}, {0, 20}},
                                  Color{0.85f, 0.2f, 0.2f, 1});
  // The fill amount goes with the Filled type: 0.7 of the 400 wide bar shows 280.
  bar.type = Image::Type::Filled;
  bar.fillAmount = 0.7f;

  // Hangs from the canvas, not the panel, so it sits in the screen's upper left corner. It starts
  // empty and Update writes its text.
  Text& readout = uikit::CreateText(canvas, "Readout", "", 16, {{0, 1}, {340, 90}, {20, -20}},
                                    TextAnchor::UpperLeft);
  readout.shadowColor = Color{0, 0, 0, 0.8f};
  demo.readout = &readout;
}

}  // namespace isl::content
