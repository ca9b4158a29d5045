// Builders for scene code: a canvas and the standard widgets with their
// parts wired (a slider's fill and handle, a toggle's check mark, a scroll
// list's viewport and content), in the look the game uses. A Place puts a
// widget's anchor at a point of its parent (0..1 in each axis) with the
// pivot at the same point of the widget, so one anchored at a corner hangs
// inside that corner; the position moves it from there in canvas units.
#pragma once

#include <string>

#include "platform/scene/Scene.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/LayoutGroup.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/ScrollList.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"

namespace isl::uikit {

struct Place {
  Vec2 anchor{0.5f, 0.5f};
  Vec2 size{100, 100};
  Vec2 position;
};

/// Panel and widget colours.
struct Theme {
  Color panel{0.08f, 0.1f, 0.14f, 0.85f};
  Color button{0.16f, 0.45f, 0.85f, 1};
  Color track{0.25f, 0.27f, 0.32f, 1};
  Color fill{0.3f, 0.75f, 0.4f, 1};
  Color text = Color::White();
};

/// A root node with a Canvas (and a CanvasGroup for fading and input gating).
SceneNode& CreateCanvas(Scene& scene, const std::string& name, Vec2 reference = {1280, 720},
                        int sortingOrder = 0);
/// A node with a RectTransform at `place` under `parent`.
SceneNode& CreateRect(SceneNode& parent, const std::string& name, const Place& place);
/// A node stretched over its parent with insets.
SceneNode& CreateStretched(SceneNode& parent, const std::string& name, float inset = 0);
Image& CreateImage(SceneNode& parent, const std::string& name, const Place& place, Color color,
                   SpritePtr sprite = nullptr);
/// A rounded panel (sliced sprite).
Image& CreatePanel(SceneNode& parent, const std::string& name, const Place& place,
                   Color color = Theme{}.panel);
Text& CreateText(SceneNode& parent, const std::string& name, const std::string& text,
                 float fontSize, const Place& place, TextAnchor align = TextAnchor::MiddleCenter,
                 Color color = Color::White());
/// A rounded button with a centred label child "Text".
Button& CreateButton(SceneNode& parent, const std::string& name, const std::string& label,
                     const Place& place, Color color = Theme{}.button);
/// A horizontal slider: "Background", "Fill Area/Fill", "Handle Slide Area/Handle".
Slider& CreateSlider(SceneNode& parent, const std::string& name, const Place& place, float min,
                     float max, float value);
/// A check box "Background/Checkmark" with a label "Label" to its right.
Toggle& CreateToggle(SceneNode& parent, const std::string& name, const std::string& label,
                     const Place& place, ToggleGroup* group = nullptr, bool on = false);
/// A vertical scroll list "Viewport/Content"; the content stacks its children.
ScrollList& CreateScrollList(SceneNode& parent, const std::string& name, const Place& place);
/// A text field with "Text" and "Placeholder" children.
InputField& CreateInputField(SceneNode& parent, const std::string& name,
                             const std::string& placeholder, const Place& place);

}  // namespace isl::uikit
