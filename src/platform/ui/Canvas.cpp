/*
 * Computes a canvas's pixel scale and keeps it registered with the UI system while enabled.
 */
#include "platform/ui/Canvas.hpp"

#include <cmath>

#include "platform/app/Application.hpp"
#include "platform/ui/UiSystem.hpp"

namespace isl {

float Canvas::ScaleFactorFor(float w, float h) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
  float lw = std::log2(w / referenceResolution.x);
  float lh = std::log2(h / referenceResolution.y);
  // With reference 1280x720 and match 0.5, a 2560x720 screen gives logs 1 and 0, so 2^0.5, about
  // 1.41.
  return std::exp2(lw + (lh - lw) * Clamp01(matchWidthOrHeight));
}

void Canvas::OnEnable() {
  app().System<UiSystem>().Register(*this);
}

void Canvas::OnDisable() {
  if (auto* ui = app().FindSystem<UiSystem>()) ui->Unregister(*this);
}

}  // namespace isl
