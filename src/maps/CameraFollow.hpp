// Smoothed chase camera (used while the player rides the plane).
#pragma once

#include "platform/scene/Ref.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

class CameraFollow : public Behaviour {
 public:
  ISL_CLONEABLE(CameraFollow)
  void RemapRefs(const CloneMap& m) override { m.Remap(target); }

  Ref<SceneNode> target;
  Vec3 offset{0, 2, -6};     // in the target's own axes
  float smoothSpeed = 5.0f;  // follow rate per second

  void LateUpdate() override;
};

}  // namespace isl
