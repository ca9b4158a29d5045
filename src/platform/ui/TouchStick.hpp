// The movement stick: a finger pressed on its rectangle pulls the handle
// from the centre; the offset over the movement range (clamped to the unit
// circle) gives the two axes, -1 to 1. Letting go recentres it.
#pragma once

#include <string>

#include "platform/ui/OnScreenControl.hpp"
#include "platform/ui/RectTransform.hpp"

namespace isl {

class TouchStick : public OnScreenControl, public DragHandler {
 public:
  ISL_CLONEABLE(TouchStick)
  void RemapRefs(const CloneMap& m) override { m.Remap(handle); }
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  /// Moved with the finger (anchored position, canvas units).
  Ref<RectTransform> handle;
  /// Canvas units from the centre to full deflection; 0: half the stick's width.
  float movementRange = 0;
  /// Deflections below this (0 to 1) read as 0.
  float deadZone = 0.08f;

  Vec2 value() const { return value_; }
  bool held() const { return pointer_ >= 0; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  bool DragsAtOnce() const override { return true; }
  void DriveLayout() override;

 protected:
  void Contribute(InputFrame& frame) override;
  void Release() override;

 private:
  void Track(Vec2 screen);
  int pointer_ = -1;
  Vec2 value_;
};

}  // namespace isl
