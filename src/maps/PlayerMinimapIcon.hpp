// Turns the minimap's player marker with the player's heading.
#pragma once

#include "maps/FullMapPlayerIcon.hpp"
#include "platform/ui/RectTransform.hpp"

namespace isl {

class PlayerMinimapIcon : public Behaviour {
 public:
  ISL_CLONEABLE(PlayerMinimapIcon)
  void RemapRefs(const CloneMap& m) override { m.Remap(player, rect_); }

  Ref<SceneNode> player;

  // Looks the rect up once; without one, or without a player, LateUpdate leaves the marker's
  // rotation alone.
  void Awake() override { rect_ = node().GetComponent<RectTransform>(); }
  void LateUpdate() override {
    SceneNode* p = player.get();
    // The sign flips: a heading of 90 sets a z angle of -90.
    if (p && rect_) rect_->set_localEulerAngles({0, 0, -HeadingOf(*p)});
  }

 private:
  Ref<RectTransform> rect_;
};

}  // namespace isl
