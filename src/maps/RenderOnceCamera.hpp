// Turns its camera off once it has drawn: for views of what does not change
// (the island map), whose render texture keeps the picture.
#pragma once

#include "platform/render/Camera.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

class RenderOnceCamera : public Behaviour {
 public:
  ISL_CLONEABLE(RenderOnceCamera)

  /// Frames to keep drawing (the map snapshot reads the texture at the end of the first).
  int frames = 2;

  void Update() override {
    if (--frames > 0) return;
    if (Camera* cam = node().GetComponent<Camera>()) cam->set_enabled(false);
    set_enabled(false);
  }
};

}  // namespace isl
