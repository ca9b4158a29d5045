/*
 * Builds widgets as small node trees: each builder makes a node with a RectTransform, adds
 * graphics and child nodes, then adds the behaviour component and points it at those parts. The
 * larger builders are made of the smaller ones, so CreateRect, CreateStretched and CreatePanel
 * settle layer, placement and look for the rest. The returned references are to components owned
 * by the new nodes.
 */
#include "platform/ui/UiKit.hpp"

#include "platform/app/Application.hpp"
#include "platform/ui/UiSystem.hpp"

namespace isl::uikit {

namespace {
// The sprites belong to the application's UiSystem and are shared, so a change to one would show
// in other widgets that use it.
UiSprites& Sprites(SceneNode& n) {
  return n.app().System<UiSystem>().sprites();
}
}  // namespace

SceneNode& CreateCanvas(Scene& scene, const std::string& name, Vec2 reference, int sortingOrder) {
  SceneNode& n = scene.CreateNode(name);
  n.set_layer(5);  // "UI"
  // For an outermost canvas UiSystem::LayoutAll overwrites this rectangle with the whole screen at
  // each layout, so values set on it by hand do not last.
  n.AddComponent<RectTransform>();
  auto& c = n.AddComponent<Canvas>();
  c.referenceResolution = reference;
  c.sortingOrder = sortingOrder;
  n.AddComponent<CanvasGroup>();
  return n;
}

SceneNode& CreateRect(SceneNode& parent, const std::string& name, const Place& place) {
  SceneNode& n = parent.scene().CreateNode(name, &parent);
  n.set_layer(5);
  n.AddComponent<RectTransform>().SetAnchor(place.anchor, place.size, place.position);
  return n;
}

SceneNode& CreateStretched(SceneNode& parent, const std::string& name, float inset) {
  SceneNode& n = parent.scene().CreateNode(name, &parent);
  n.set_layer(5);
  n.AddComponent<RectTransform>().Stretch(inset, inset, inset, inset);
  return n;
}

Image& CreateImage(SceneNode& parent, const std::string& name, const Place& place, Color color,
                   SpritePtr sprite) {
  SceneNode& n = CreateRect(parent, name, place);
  auto& img = n.AddComponent<Image>();
  img.color = color;
  img.sprite = std::move(sprite);
  return img;
}

Image& CreatePanel(SceneNode& parent, const std::string& name, const Place& place, Color color) {
  // The rounded sprite has a border of 16 for slicing, which keeps its corners from stretching
  // with the panel; the type below must be Sliced for that.
  Image& img = CreateImage(parent, name, place, color, Sprites(parent).RoundedRect());
  img.type = Image::Type::Sliced;
  return img;
}

Text& CreateText(SceneNode& parent, const std::string& name, const std::string& text,
                 float fontSize, const Place& place, TextAnchor align, Color color) {
  SceneNode& n = CreateRect(parent, name, place);
  auto& t = n.AddComponent<Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.alignment = align;
  t.color = color;
  return t;
}

Button& CreateButton(SceneNode& parent, const std::string& name, const std::string& label,
                     const Place& place, Color color) {
  Image& bg = CreatePanel(parent, name, place, color);
  SceneNode& n = bg.node();
  auto& b = n.AddComponent<Button>();
  b.targetGraphic = &bg;
  // The label needs no handler of its own: a press that hits it climbs the parents to the Button.
  SceneNode& tn = CreateStretched(n, "Text", 4);
  auto& t = tn.AddComponent<Text>();
  t.text = label;
  // A height of 50 gives 21; from about 62 the cap of 26 holds.
  t.fontSize = std::min(place.size.y * 0.42f, 26.0f);
  t.alignment = TextAnchor::MiddleCenter;
  t.bold = true;
  return b;
}

Slider& CreateSlider(SceneNode& parent, const std::string& name, const Place& place, float min,
                     float max, float value) {
  SceneNode& n = CreateRect(parent, name, place);
  Theme th;
  float h = place.size.y;
  SceneNode& bgNode = CreateRect(n, "Background", {});
  // Stretching replaces the default Place passed above. Insets of 0.3 of the height at top and
  // bottom leave a strip 0.4 of the height.
  bgNode.GetComponent<RectTransform>()->Stretch(0, h * 0.3f, 0, h * 0.3f);
  auto& bg = bgNode.AddComponent<Image>();
  bg.sprite = Sprites(n).RoundedRect();
  bg.type = Image::Type::Sliced;
  // Makes 16 times the scale half of the strip's height, so the ends come out round: for a height
  // of 40 the strip is 16, the scale 0.5 and the border 8.
  bg.borderScale = h * 0.2f / 16;
  bg.color = th.track;
  SceneNode& area = CreateStretched(n, "Fill Area");
  // The same insets as the background, so the fill lies exactly over the track.
  area.GetComponent<RectTransform>()->Stretch(0, h * 0.3f, 0, h * 0.3f);
  SceneNode& fillNode = CreateStretched(area, "Fill");
  auto& fill = fillNode.AddComponent<Image>();
  fill.sprite = Sprites(n).RoundedRect();
  fill.type = Image::Type::Sliced;
  fill.borderScale = h * 0.2f / 16;
  fill.color = th.fill;
  SceneNode& slide = CreateStretched(n, "Handle Slide Area");
  SceneNode& handleNode = CreateRect(slide, "Handle", {{0, 0.5f}, {h, h}, {}});
  // The height delta is relative to the anchors: at 0 the handle is as tall as the span between
  // them.
  handleNode.GetComponent<RectTransform>()->sizeDelta = {h, 0};
  auto& handle = handleNode.AddComponent<Image>();
  handle.sprite = Sprites(n).Disc();
  auto& s = n.AddComponent<Slider>();
  // The limits go in before the value, so the value is set with its range already in place.
  s.minValue = min;
  s.maxValue = max;
  s.SetValueWithoutNotify(value);
  s.fillRect = fillNode.GetComponent<RectTransform>();
  s.handleRect = handleNode.GetComponent<RectTransform>();
  s.targetGraphic = &handle;
  // The whole slider takes presses, not only its visible track.
  auto& hit = n.AddComponent<Image>();
  // A clear image still takes hits, because the raycast does not look at colour. It sits on the
  // parent node, behind the fill and handle in the hit order.
  hit.color = Color::Clear();
  return s;
}

Toggle& CreateToggle(SceneNode& parent, const std::string& name, const std::string& label,
                     const Place& place, ToggleGroup* group, bool on) {
  SceneNode& n = CreateRect(parent, name, place);
  // Catches presses on the gap and the label's empty part as well as on the box; the search for a
  // click handler then finds the Toggle on this node.
  auto& hit = n.AddComponent<Image>();
  hit.color = Color::Clear();
  float h = place.size.y;
  // The pivot sits on the anchor: the box starts at the left edge, the label
  // a third of its size after it.
  Image& box = CreatePanel(n, "Background", {{0, 0.5f}, {h, h}, {}}, Theme{}.track);
  // For a box of 32 the scale is 0.5, which brings the sprite's border of 16 down to 8, a quarter
  // of the box.
  box.borderScale = h * 0.25f / 16;
  Image& check = CreateImage(box.node(), "Checkmark", {{0.5f, 0.5f}, {h * 0.8f, h * 0.8f}, {}},
                             Color{0.4f, 0.9f, 0.5f, 1}, Sprites(n).CheckMark());
  Text& t = CreateText(n, "Label", label, std::min(h * 0.6f, 24.0f), {}, TextAnchor::MiddleLeft);
  t.node().GetComponent<RectTransform>()->Stretch(h * 1.3f, 0, 0, 0);
  auto& tg = n.AddComponent<Toggle>();
  tg.targetGraphic = &box;
  tg.graphic = &check;
  tg.group = group;
  // Neither handlers nor the group hear of the starting state, so the caller must start at most
  // one toggle of an exclusive group on.
  tg.SetIsOnWithoutNotify(on);
  return tg;
}

ScrollList& CreateScrollList(SceneNode& parent, const std::string& name, const Place& place) {
  Image& bg = CreatePanel(parent, name, place);
  SceneNode& n = bg.node();
  SceneNode& vp = CreateStretched(n, "Viewport", 6);
  // Rows scrolled out of the viewport are neither drawn nor hit outside this mask's rectangle.
  vp.AddComponent<RectMask>();
  auto& vpHit = vp.AddComponent<Image>();
  vpHit.color = Color::Clear();
  SceneNode& content = CreateRect(vp, "Content", {});
  auto* crt = content.GetComponent<RectTransform>();
  // Anchored along the viewport's top edge with the pivot on it: the content is as wide as the
  // viewport, and height given to it extends downward.
  crt->anchorMin = {0, 1};
  crt->anchorMax = {1, 1};
  crt->pivot = {0.5f, 1};
  crt->sizeDelta = {0, 0};
  auto& lg = content.AddComponent<LayoutGroup>();
  lg.spacing = 6;
  lg.paddingTop = lg.paddingBottom = 4;
  auto& s = n.AddComponent<ScrollList>();
  s.viewport = vp.GetComponent<RectTransform>();
  s.content = crt;
  return s;
}

InputField& CreateInputField(SceneNode& parent, const std::string& name,
                             const std::string& placeholder, const Place& place) {
  Image& bg = CreatePanel(parent, name, place, Color{0.95f, 0.95f, 0.97f, 1});
  SceneNode& n = bg.node();
  // A height of 40 gives 20; from 48 the cap of 24 holds.
  float fs = std::min(place.size.y * 0.5f, 24.0f);
  Text& text =
      CreateText(n, "Text", "", fs, {}, TextAnchor::MiddleLeft, Color{0.1f, 0.1f, 0.12f, 1});
  text.node().GetComponent<RectTransform>()->Stretch(12, 0, 12, 0);
  // A long entry stays on one line instead of breaking at the field's width.
  text.wrap = false;
  Text& ph = CreateText(n, "Placeholder", placeholder, fs, {}, TextAnchor::MiddleLeft,
                        Color{0.45f, 0.45f, 0.5f, 1});
  // The same insets, size and alignment as the text, so the placeholder stands where typing will
  // appear.
  ph.node().GetComponent<RectTransform>()->Stretch(12, 0, 12, 0);
  auto& f = n.AddComponent<InputField>();
  f.targetGraphic = &bg;
  f.textComponent = &text;
  f.placeholder = &ph;
  return f;
}

}  // namespace isl::uikit
