/*
 * Keeps a camera rig trailing a plane while the player turns its heading by dragging. Each update
 * first turns the drag into a yaw, then eases the rig towards a pose built from that yaw and the
 * plane's position. The drag never moves the rig, only its heading.
 */
#include "plane/PlaneLookController.hpp"

#include "platform/app/Application.hpp"
#include "platform/input/TouchControls.hpp"

namespace isl {

constexpr float kYawPerPixel = 0.1f;
constexpr float kLookDownPitch = 45.0f;

void PlaneLookController::Start() {
  // Taking over the scene's own heading keeps the first frames from swinging round to yaw 0.
  yaw_ = node().eulerAngles().y;
}

void PlaneLookController::Update() {
  HandleTouchLook();
  FollowPlane();
}

void PlaneLookController::HandleTouchLook() {
  const TouchControls& in = app().input();
  const auto& touches = in.touches();
  Touch t;
  if (!touches.empty()) {
    t = touches.front();
  } else {
    // No finger: the mouse (the primary pointer then) drags the view the
    // same way, so a desktop player can turn it too.
    const PrimaryPointer& p = in.pointer();
    // The release frame must get through too, or the drag would never end.
    if (!p.held && !p.released) return;
    t.position = p.position;
    t.phase = p.pressed ? TouchPhase::Began : p.released ? TouchPhase::Ended : TouchPhase::Moved;
  }
  switch (t.phase) {
    case TouchPhase::Began:
      dragging_ = true;
      lastTouchPos_ = t.position;
      break;
    case TouchPhase::Moved:
      if (dragging_) {
        yaw_ += (t.position.x - lastTouchPos_.x) * kYawPerPixel;
        lastTouchPos_ = t.position;
      }
      break;
    case TouchPhase::Ended:
      dragging_ = false;
      break;
    default:
      break;  // stationary and cancelled touches change nothing
  }
}

Vec3 PlaneLookController::TargetPosition() const {
  const SceneNode& p = *plane;
  return p.position() - p.forward() * followDistance + Vec3::Up() * followHeight;
}

Quat PlaneLookController::TargetRotation() const {
  return Quat::Euler(kLookDownPitch, yaw_, 0);
}

void PlaneLookController::SnapToPlane() {
  if (plane) node().SetPositionAndRotation(TargetPosition(), TargetRotation());
}

void PlaneLookController::FollowPlane() {
  if (!plane) return;
  SceneNode& self = node();
  // The clamp stops a long frame from overshooting: at speed 5, a 0.02 s frame closes a tenth of
  // the gap, and 0.2 s or more all of it.
  float t = Clamp01(smoothSpeed *
                    (unscaledTime ? app().time().unscaledDeltaTime() : app().time().deltaTime()));
  self.set_position(Lerp(self.position(), TargetPosition(), t));
  self.set_rotation(Lerp(self.rotation(), TargetRotation(), t));
}

}  // namespace isl
