// Keeps the top-down minimap camera above the player at a fixed height.
#pragma once

#include "platform/scene/Ref.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

class MiniMapCameraFollow : public Behaviour {
 public:
  ISL_CLONEABLE(MiniMapCameraFollow)
  void RemapRefs(const CloneMap& m) override { m.Remap(player); }

  Ref<SceneNode> player;
  float height = 80.0f;  // world height of the camera

  void LateUpdate() override {
    if (SceneNode* p = player.get()) {
      Vec3 pos = p->position();
      node().set_position({pos.x, height, pos.z});
    }
  }
};

}  // namespace isl
