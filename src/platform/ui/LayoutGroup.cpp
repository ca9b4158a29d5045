/*
 * Walks the children in order with a running offset, `at`, and rewrites their anchors, pivot and
 * position on each pass, so values set on them by hand are lost.
 */
#include "platform/ui/LayoutGroup.hpp"

#include "platform/scene/SceneNode.hpp"
#include "platform/ui/RectTransform.hpp"

namespace isl {

void LayoutGroup::DriveLayout() {
  float at = axis == Axis::Vertical ? paddingTop : paddingLeft;
  int placed = 0;
  for (auto& child : node().children()) {
    if (!child->activeSelf() || child->pendingDestroy()) continue;
    auto* rt = child->GetComponent<RectTransform>();
    if (!rt) continue;
    // Spacing goes only between placed children. With top and bottom padding 10, spacing 4 and two
    // children 30 high, they sit at -10 and -44, and the fitted height is 84.
    if (placed++ > 0) at += spacing;
    if (axis == Axis::Vertical) {
      rt->anchorMin = {expandAcross ? 0.0f : 0.5f, 1};
      rt->anchorMax = {expandAcross ? 1.0f : 0.5f, 1};
      rt->pivot = {0.5f, 1};
      if (expandAcross) rt->sizeDelta.x = -(paddingLeft + paddingRight);
      // Unequal side padding shifts the centre: left 10 and right 20 give -5.
      rt->anchoredPosition = {(paddingLeft - paddingRight) * 0.5f, -at};
      at += rt->sizeDelta.y;
    } else {
      rt->anchorMin = {0, expandAcross ? 0.0f : 0.5f};
      rt->anchorMax = {0, expandAcross ? 1.0f : 0.5f};
      rt->pivot = {0, 0.5f};
      if (expandAcross) rt->sizeDelta.y = -(paddingTop + paddingBottom);
      rt->anchoredPosition = {at, (paddingBottom - paddingTop) * 0.5f};
      at += rt->sizeDelta.x;
    }
  }
  if (!fitContent) return;
  if (auto* own = node().GetComponent<RectTransform>()) {
    if (axis == Axis::Vertical)
      own->sizeDelta.y = at + paddingBottom;
    else
      own->sizeDelta.x = at + paddingRight;
  }
}

}  // namespace isl
