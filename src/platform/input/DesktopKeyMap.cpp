#include "platform/input/DesktopKeyMap.hpp"

#include "platform/app/Application.hpp"
#include "platform/input/PointerInput.hpp"
#include "platform/input/PointerRouter.hpp"
#include "platform/input/RawInput.hpp"

namespace isl {

namespace {
using D = KeyBinding::Device;
KeyBinding Key(const char* k, const char* control) {
  return {D::Key, k, control, 1, false};
}
KeyBinding KeyAxis(const char* k, const char* axis, float v) {
  return {D::Key, k, axis, v, true};
}
}  // namespace

const std::vector<KeyBinding>& DesktopKeyMap::Bindings() {
  // Mouse motion is in pixels; 0.1 per pixel matches the look area's scale.
  static const std::vector<KeyBinding> table = {
      KeyAxis("W", "Vertical", 1),
      KeyAxis("Up", "Vertical", 1),
      KeyAxis("S", "Vertical", -1),
      KeyAxis("Down", "Vertical", -1),
      KeyAxis("D", "Horizontal", 1),
      KeyAxis("Right", "Horizontal", 1),
      KeyAxis("A", "Horizontal", -1),
      KeyAxis("Left", "Horizontal", -1),
      {D::MouseMotionX, "", "Mouse X", 0.1f, true},
      {D::MouseMotionY, "", "Mouse Y", 0.1f, true},
      {D::MouseLeft, "", "Fire1", 1, false},
      {D::MouseRight, "", "Aim", 1, false},
      Key("V", "Aim Shoulder"),
      Key("LeftShift", "Sprint"),
      Key("RightShift", "Sprint"),
      Key("Space", "Jump"),
      Key("C", "Cover"),
      Key("Tab", "Change"),
      {D::Wheel, "", "Change", 1, false},
      Key("R", "R"),
      Key("Q", "Q"),
      Key("E", "E"),
      Key("H", "Aidkit"),
      Key("Escape", "Pause"),
      Key("M", "Map"),
  };
  return table;
}

DesktopKeyMap::DesktopKeyMap(Application& app) : app_(app), raw_(app.System<RawInput>()) {
  app_.System<PointerInput>();  // the pointer source goes first
  app_.input().AddSource(this);
}

DesktopKeyMap::~DesktopKeyMap() {
  app_.input().RemoveSource(this);
}

void DesktopKeyMap::Sample(InputFrame& frame, int frameCount) {
  PointerRouter* ui = app_.FindSystem<PointerRouter>();
  if (ui) ui->RouteFrame(frameCount);
  if (raw_.overlayOwnsInput) return;
  bool typing = ui && ui->textInputActive();
  bool mouseOnUi = ui && ui->PointerTakenByUi(0);
  bool mouseLeft = false;
  for (const RawPointer& p : raw_.pointers)
    if (p.id == 0 && !p.isTouch) mouseLeft = p.down;
  // A captured mouse looks around as it moves; a free pointer only while
  // dragged, as a finger does, so reaching for a menu turns nothing.
  const bool mouseLooks = raw_.cursorLocked || mouseLeft || raw_.mouseRight;

  auto addAxis = [&](const std::string& name, float v) {
    if (v == 0) return;
    float& a = frame.axes[name];
    a = Clamp(a + v, -1e6f, 1e6f);
  };
  for (const KeyBinding& b : Bindings()) {
    bool on = false;
    float axis = 0;
    switch (b.device) {
      case D::Key:
        on = !typing && raw_.KeyHeld(b.key);
        axis = on ? b.value : 0;
        break;
      case D::MouseLeft:
        on = mouseLeft && !mouseOnUi;
        break;
      case D::MouseRight:
        on = raw_.mouseRight;
        break;
      case D::Wheel:
        on = raw_.wheel != 0 && !(ui && ui->wheelUsed());
        break;
      // Dragging a widget (a slider) with the mouse does not turn the view.
      case D::MouseMotionX:
        axis = !mouseLooks || (mouseLeft && mouseOnUi) ? 0 : raw_.mouseDelta.x * b.value;
        break;
      case D::MouseMotionY:
        axis = !mouseLooks || (mouseLeft && mouseOnUi) ? 0 : raw_.mouseDelta.y * b.value;
        break;
    }
    if (b.isAxis)
      addAxis(b.control, axis);
    else if (on)
      frame.held.insert(b.control);
  }
  // Opposite keys held together cancel; both arrows and letters give at most 1.
  for (const char* name : {"Horizontal", "Vertical"}) {
    auto it = frame.axes.find(name);
    if (it == frame.axes.end()) continue;
    it->second = Clamp(it->second, -1.0f, 1.0f);
    if (it->second == 0) frame.axes.erase(it);
  }
}

}  // namespace isl
