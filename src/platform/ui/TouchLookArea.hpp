// The look area: one finger dragging over it turns the view. Its movement in
// a frame, in canvas units times the sensitivity, is that frame's "Mouse X"
// and "Mouse Y" (right and up positive), as mouse motion is on the desktop.
#pragma once

#include <string>

#include "platform/ui/OnScreenControl.hpp"

namespace isl {

class TouchLookArea : public OnScreenControl, public DragHandler {
 public:
  ISL_CLONEABLE(TouchLookArea)
  std::string xAxis = "Mouse X";
  std::string yAxis = "Mouse Y";
  /// Axis units per canvas unit moved.
  float sensitivity = 0.1f;

  bool held() const { return pointer_ >= 0; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  bool DragsAtOnce() const override { return true; }

 protected:
  void Contribute(InputFrame& frame) override;
  void Release() override;

 private:
  int pointer_ = -1;
  Vec2 moved_;  // canvas units since the last contribution
};

}  // namespace isl
