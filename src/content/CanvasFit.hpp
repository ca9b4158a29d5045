// Scales a HUD canvas so its whole reference layout fits the screen: by the
// height on screens wider than the reference, by the width on narrower ones.
// A layout whose controls keep clear of each other at the reference size then
// keeps clear at every size, the extra room going between the corners.
#pragma once

#include "platform/app/Application.hpp"
#include "platform/render/Overlay2D.hpp"
#include "platform/scene/Behaviour.hpp"
#include "platform/scene/SceneNode.hpp"
#include "platform/ui/Canvas.hpp"

namespace isl::content {

class CanvasFit : public Behaviour {
 public:
  ISL_CLONEABLE(CanvasFit)

  void Awake() override { Fit(); }
  void LateUpdate() override { Fit(); }

  /// Sets the canvas's match for the current screen.
  void Fit() {
    Canvas* c = node().GetComponent<Canvas>();
    Overlay2D* screen = app().FindSystem<Overlay2D>();
    if (!c || !screen || screen->screenWidth() <= 0 || screen->screenHeight() <= 0) return;
    float aspect = static_cast<float>(screen->screenWidth()) / screen->screenHeight();
    float reference = c->referenceResolution.x / c->referenceResolution.y;
    c->matchWidthOrHeight = aspect >= reference ? 1.0f : 0.0f;
  }
};

}  // namespace isl::content
