/*
 * Turns the figure by the pointer's horizontal movement between updates, once a press has begun
 * off the menu.
 */
#include "lobby/Charrotate.hpp"

#include "platform/app/Application.hpp"
#include "platform/scene/SceneNode.hpp"
#include "platform/ui/UiSystem.hpp"

namespace isl {

namespace {
/// Whether this frame's press landed on a menu widget (mouse or first finger).
bool PressOnUi(Application& app) {
  const UiSystem* ui = app.FindSystem<UiSystem>();
  if (!ui) return false;
  if (ui->IsPointerOverUi(0)) return true;
  const auto& touches = app.input().touches();
  // Finger ids are shifted by one because pointer 0 is the mouse.
  return !touches.empty() && ui->IsPointerOverUi(touches.front().fingerId + 1);
}
}  // namespace

void Charrotate::Update() {
  const PrimaryPointer& p = app().input().pointer();
  if (p.pressed && !PressOnUi(app())) {
    isDragging = true;
    lastPos = p.position;
  }
  if (p.released) {
    isDragging = false;
  } else if (isDragging) {
    // Moving 10 pixels right in a 0.02 second frame at speed 150 gives -30 degrees.
    float degrees = rotateSpeed * -(p.position.x - lastPos.x) * app().time().deltaTime();
    node().Rotate({0, degrees, 0});
    lastPos = p.position;
  }
}

}  // namespace isl
