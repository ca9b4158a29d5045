// Zooms the full map image in steps of 0.2 between 1 and 3.
#pragma once

#include <cmath>

#include "platform/scene/Ref.hpp"
#include "platform/scene/SceneNode.hpp"
#include "platform/ui/RectTransform.hpp"

namespace isl {

class FullMapZoom : public Behaviour {
 public:
  ISL_CLONEABLE(FullMapZoom)
  void RemapRefs(const CloneMap& m) override { m.Remap(mapImage); }

  Ref<RectTransform> mapImage;

  void Awake() override {
    DefineOperation("ZoomIn", [this] { ZoomIn(); });
    DefineOperation("ZoomOut", [this] { ZoomOut(); });
  }
  void ZoomIn() { SetZoom(zoom_ + kStep); }
  void ZoomOut() { SetZoom(zoom_ - kStep); }
  float zoom() const { return zoom_; }

 private:
  static constexpr float kStep = 0.2f;
  void SetZoom(float z) {
    // Rounded to the step so ten steps land exactly on the limits.
    zoom_ = Clamp(std::round(z / kStep) * kStep, 1.0f, 3.0f);
    if (RectTransform* img = mapImage.get()) img->set_localScale({zoom_, zoom_, zoom_});
  }
  float zoom_ = 1.0f;
};

}  // namespace isl
