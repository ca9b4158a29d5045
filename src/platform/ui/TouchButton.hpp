// An on-screen button with a control name ("Fire1", "Jump", ...): held while
// at least one finger that went down on it stays down, wherever it slides.
#pragma once

#include <string>
#include <unordered_set>

#include "platform/ui/OnScreenControl.hpp"

namespace isl {

class TouchButton : public OnScreenControl {
 public:
  ISL_CLONEABLE(TouchButton)
  std::string buttonName;

  bool held() const { return !fingers_.empty(); }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void DriveLayout() override;

 protected:
  void Contribute(InputFrame& frame) override;
  void Release() override { fingers_.clear(); }

 private:
  std::unordered_set<int> fingers_;
};

}  // namespace isl
