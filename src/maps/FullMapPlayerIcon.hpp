// Turns the full map's player marker with the player's heading.
#pragma once

#include "platform/scene/Ref.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

/// A heading is the yaw of a node, degrees.
inline float HeadingOf(const SceneNode& n) {
  return n.eulerAngles().y;
}

class FullMapPlayerIcon : public Behaviour {
 public:
  ISL_CLONEABLE(FullMapPlayerIcon)
  void RemapRefs(const CloneMap& m) override { m.Remap(player); }

  Ref<SceneNode> player;

  void Update() override {
    if (SceneNode* p = player.get())
      node().set_rotation(Quat::AngleAxis(-HeadingOf(*p), Vec3::Forward()));
  }
};

}  // namespace isl
