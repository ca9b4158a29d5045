// The lobby's settings panel: look sensitivities and volumes on the left,
// graphics quality and colour grading on the right, save and back below.
#include <cstdio>

#include "content/LobbyLayout.hpp"
#include "lobby/MainMenu.hpp"
#include "platform/render/QualitySettings.hpp"

namespace isl::content {

namespace {

using uikit::Place;

// One range serves all four look sliders. The lower end stays above zero, so no slider can stop
// the view from turning.
constexpr float kLookMin = 0.05f, kLookMax = 2.0f;

// Adding a half before the cast rounds non-negative values to the nearest percent: 0.346 gives
// 35.1 and shows "35%", where plain truncation would show 34%. Without percent, 0.346 shows
// "0.35".
std::string Shown(float v, bool percent) {
  char buf[16];
  if (percent)
    std::snprintf(buf, sizeof buf, "%d%%", static_cast<int>(v * 100 + 0.5f));
  else
    std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

/// One row: caption, slider, value; the slider calls `apply` on change.
template <class F>
Slider& SliderRow(SceneNode& column, const std::string& name, const std::string& caption, float y,
                  float min, float max, bool percent, MainMenu& menu, F apply) {
  // Across the 470 units the caption takes 0 to 190, the slider 196 to 366 and the value 400 to
  // 470.
  SceneNode& row = uikit::CreateRect(column, name + "Row", {{0, 1}, {470, 46}, {0, y}});
  uikit::CreateText(row, "Caption", caption, 22, {{0, 0.5f}, {190, 48}, {0, 0}},
                    TextAnchor::MiddleLeft);
  // Slider and label both start at the minimum. After that the label changes only through the
  // slider's change event, so a value set without raising it would leave the old text.
  Slider& s = uikit::CreateSlider(row, name, {{0, 0.5f}, {170, 34}, {196, 0}}, min, max, min);
  Text& value =
      uikit::CreateText(row, "Value", Shown(min, percent), 20, {{1, 0.5f}, {70, 48}, {0, 0}},
                        TextAnchor::MiddleRight, LobbyTheme::muted);
  s.onValueChanged.AddListener(
      [m = Ref<MainMenu>(&menu), v = Ref<Text>(&value), percent, apply](float x) {
        if (v) v->text = Shown(x, percent);
        // The handler gets the menu but not the new value, so the menu has to find that itself.
        // The Refs let the event outlive either object.
        if (m) apply(*m);
      });
  return s;
}

// The text doubles as the node's name.
Text& Heading(SceneNode& column, const std::string& text, float y) {
  Text& t = uikit::CreateText(column, text, text, 20, {{0, 1}, {470, 34}, {0, y}},
                              TextAnchor::MiddleLeft, LobbyTheme::accent);
  t.bold = true;
  return t;
}

}  // namespace

// Each slider passes a number that tells the menu which one moved: 1 and 2 for the camera, 3 and 4
// for aiming, then 1 and 2 again for the volumes. Swapping numbers would apply a change to the
// wrong setting.
SceneNode& BuildSettingsPanel(SceneNode& canvas, MainMenu& menu) {
  Image& box = uikit::CreatePanel(canvas, "SettingMenu", {{0.5f, 1}, {1040, 540}, {0, -16}},
                                  Color{0.06f, 0.08f, 0.12f, 0.94f});
  SceneNode& panel = box.node();
  Text& title = uikit::CreateText(panel, "Title", "SETTINGS", 34, {{0.5f, 1}, {600, 56}, {0, -14}},
                                  TextAnchor::MiddleCenter);
  title.bold = true;

  SceneNode& left = uikit::CreateRect(panel, "Controls", {{0, 1}, {470, 380}, {40, -70}});
  Heading(left, "CAMERA", 0);
  menu.CamH = &SliderRow(left, "CamH", "Look left/right", -32, kLookMin, kLookMax, false, menu,
                         [](MainMenu& m) { m.CamSensivity(1); });
  menu.CamV = &SliderRow(left, "CamV", "Look up/down", -80, kLookMin, kLookMax, false, menu,
                         [](MainMenu& m) { m.CamSensivity(2); });
  Heading(left, "AIMING", -130);
  menu.AimH = &SliderRow(left, "AimH", "Aim left/right", -162, kLookMin, kLookMax, false, menu,
                         [](MainMenu& m) { m.CamSensivity(3); });
  menu.AimV = &SliderRow(left, "AimV", "Aim up/down", -210, kLookMin, kLookMax, false, menu,
                         [](MainMenu& m) { m.CamSensivity(4); });
  Heading(left, "SOUND", -260);
  menu.SFX = &SliderRow(left, "SFX", "Effects", -292, 0, 1, true, menu,
                        [](MainMenu& m) { m.SfxAndMusic(1); });
  menu.MUSIC = &SliderRow(left, "MUSIC", "Music", -340, 0, 1, true, menu,
                          [](MainMenu& m) { m.SfxAndMusic(2); });

  SceneNode& right = uikit::CreateRect(panel, "Graphics", {{1, 1}, {440, 380}, {-40, -70}});
  Heading(right, "GRAPHICS QUALITY", 0);
  auto& quality = right.AddComponent<ToggleGroup>();
  // Emptied first so that an entry's index equals its quality level.
  menu.GFQ.clear();
  for (int i = 0; i < kQualityLevelCount; ++i) {
    // Two columns, filled row by row; the integer division picks the row, so level 3 lands at x
    // 220, y -90. Three rows end at -180; a fourth would start at -190 and run into the heading at
    // -200.
    float x = (i % 2) * 220, y = -40 - (i / 2) * 50;
    Toggle& t = uikit::CreateToggle(right, "GFQ" + std::to_string(i), QualityPresetFor(i).name,
                                    {{0, 1}, {210, 40}, {x, y}}, &quality);
    t.onValueChanged.AddListener([m = Ref<MainMenu>(&menu), i](bool on) {
      // Choosing another level also switches the old toggle off, and that event is ignored so that
      // only the new choice is applied.
      if (on && m) m->OnGraphicsChanged(i);
    });
    menu.GFQ.emplace_back(&t);
  }
  Heading(right, "COLOUR GRADING", -200);
  SceneNode& gradingRow = uikit::CreateRect(right, "ColorGrading", {{0, 1}, {440, 44}, {0, -240}});
  // A group of its own, so choosing a grading doesn't clear the quality choice.
  auto& grading = gradingRow.AddComponent<ToggleGroup>();
  menu.ColorG.clear();
  const char* names[] = {"Off", "On"};
  // Index 0 is off and 1 is on, both in the list and in the call to the menu.
  for (int i = 0; i < 2; ++i) {
    Toggle& t = uikit::CreateToggle(gradingRow, std::string("ColorG") + names[i], names[i],
                                    {{0, 0.5f}, {160, 40}, {i * 220.0f, 0}}, &grading);
    t.onValueChanged.AddListener([m = Ref<MainMenu>(&menu), i](bool on) {
      if (on && m) m->OnColorGChange(i);
    });
    menu.ColorG.emplace_back(&t);
  }
  uikit::CreateText(right, "Note", "Changes apply at once. Save keeps them.", 18,
                    {{0, 1}, {440, 40}, {0, -300}}, TextAnchor::MiddleLeft, LobbyTheme::muted);

  // Save covers 10 to 230 units right of the centre and back the same on the left, which leaves 20
  // between them.
  Button& save = uikit::CreateButton(panel, "SaveButton", "SAVE", {{0.5f, 0}, {220, 60}, {120, 22}},
                                     LobbyTheme::accent);
  save.node().Find("Text")->GetComponent<Text>()->color = Color::FromBytes(30, 24, 10);
  OnClick(save, menu, [](MainMenu& m) { m.SaveSettings(); });
  Button& back = uikit::CreateButton(panel, "BackButton", "BACK",
                                     {{0.5f, 0}, {220, 60}, {-120, 22}}, LobbyTheme::card);
  OnClick(back, menu, [](MainMenu& m) { m.OnClickSettingBack(); });
  // Hidden once it is filled; the menu shows it through the pointer its caller stores.
  panel.SetActive(false);
  return panel;
}

}  // namespace isl::content
