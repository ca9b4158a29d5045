// Places the active children of its node one after another (top to bottom,
// or left to right), with padding and spacing; optionally sizes its own
// rectangle to fit them, as a scroll list's content does.
#pragma once

#include "platform/scene/Component.hpp"
#include "platform/ui/PointerEvents.hpp"

namespace isl {

class LayoutGroup : public Component, public UiLayoutDriver {
 public:
  ISL_CLONEABLE(LayoutGroup)
  enum class Axis { Vertical, Horizontal };
  Axis axis = Axis::Vertical;
  float spacing = 4;
  float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  /// Stretches children across the other axis.
  bool expandAcross = true;
  /// Sets this node's size along the axis to fit the children.
  bool fitContent = true;

  void DriveLayout() override;
};

}  // namespace isl
