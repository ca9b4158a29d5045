// Turns its object once, on the first frame, so that its front faces the
// given camera.
#pragma once

#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {

class SceneNode;

class LookAtCamera : public Behaviour {
 public:
  ISL_CLONEABLE(LookAtCamera)

  Ref<SceneNode> Camera;

  void Start() override;
  void RemapRefs(const CloneMap& m) override { m.Remap(Camera); }
};

}  // namespace isl
