// Camera rig behind and above a plane; a horizontal finger drag turns the
// view (0.1 degree per pixel) while the rig itself stays behind the plane.
// With no finger on the screen a mouse drag does the same.
#pragma once

#include "platform/scene/Ref.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

class PlaneLookController : public Behaviour {
 public:
  ISL_CLONEABLE(PlaneLookController)
  void RemapRefs(const CloneMap& m) override { m.Remap(plane); }

  Ref<SceneNode> plane;
  float followHeight = 25.0f;    // above the plane
  float followDistance = 35.0f;  // behind the plane, along its forward axis
  float smoothSpeed = 5.0f;      // per second
  /// Follows on unscaled time (a film that plays while the game is paused).
  bool unscaledTime = false;

  void Start() override;
  void Update() override;
  void HandleTouchLook();
  void FollowPlane();
  /// Where the rig settles: behind and above the plane, looking down along
  /// the view's yaw. Only meaningful while `plane` is set.
  Vec3 TargetPosition() const;
  Quat TargetRotation() const;
  /// Jumps to the settled pose at once (a cut instead of a swoop).
  void SnapToPlane();
  /// Kept for scenes that call them; the mouse drag is part of HandleTouchLook.
  void EnableCursorDesktop() {}
  void HandleMouseLook() {}

  float yaw() const { return yaw_; }
  bool dragging() const { return dragging_; }

 private:
  float yaw_ = 0;
  Vec2 lastTouchPos_;
  bool dragging_ = false;
};

}  // namespace isl
