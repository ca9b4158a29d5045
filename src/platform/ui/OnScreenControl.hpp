// The base of the on-screen touch controls: widgets under a canvas that add
// named axes and buttons to TouchControls each frame. A control that is
// hidden, disabled, or under a canvas group that is not interactable lets go
// of its fingers and reports nothing.
#pragma once

#include "platform/ui/Selectable.hpp"

namespace isl {

class OnScreenControl : public Selectable, public UiInputContributor {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void ContributeInput(InputFrame& frame) override;

 protected:
  /// Adds this control's values; called only while it takes input.
  virtual void Contribute(InputFrame& frame) = 0;
  /// Lets go of every finger.
  virtual void Release() = 0;
};

}  // namespace isl
