// A screen-overlay canvas: the root of a UI tree. Its rectangle covers the
// screen in canvas units, scaled with the screen size against a reference
// resolution (blended between matching width and height in log space, so a
// wider or taller screen keeps the layout's proportions).
#pragma once

#include "platform/core/Math.hpp"
#include "platform/scene/Component.hpp"

namespace isl {

class Canvas : public Component {
 public:
  ISL_CLONEABLE(Canvas)

  Vec2 referenceResolution{1280, 720};
  /// 0: scale by width, 1: by height, between: blended.
  float matchWidthOrHeight = 0.5f;
  /// Canvases draw in ascending order; higher ones are on top and hit first.
  int sortingOrder = 0;

  /// Screen pixels per canvas unit for a screen of this size.
  float ScaleFactorFor(float screenWidth, float screenHeight) const;
  /// The factor of the last layout pass.
  float scaleFactor() const { return scaleFactor_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UiSystem;
  float scaleFactor_ = 1;
};

/// Fades and gates the input of a subtree: alpha multiplies every graphic
/// below, interactable gates the widgets, blocksRaycasts lets pointers pass
/// through to what lies beneath when false.
class CanvasGroup : public Component {
 public:
  ISL_CLONEABLE(CanvasGroup)
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  /// Stops the inheritance of the groups above.
  bool ignoreParentGroups = false;
};

/// Clips the drawing and the pointer hits of its descendants to its rectangle
/// (a scroll list's viewport).
class RectMask : public Component {
 public:
  ISL_CLONEABLE(RectMask)
};

}  // namespace isl
