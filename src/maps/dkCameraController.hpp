// A simple chase camera on the physics step: looks at its target and closes
// 10 percent of the remaining distance to its offset point each step.
#pragma once

#include "platform/scene/Ref.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

class dkCameraController : public Behaviour {
 public:
  ISL_CLONEABLE(dkCameraController)
  void RemapRefs(const CloneMap& m) override { m.Remap(target); }

  Ref<SceneNode> target;
  float Distance = 5.0f;  // offset along z
  float Height = 5.0f;    // offset along y

  void FixedUpdate() override;
};

}  // namespace isl
