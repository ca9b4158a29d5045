// A second heading marker (the compass arrow), turned about z by the
// negated heading.
#pragma once

#include "maps/FullMapPlayerIcon.hpp"
#include "platform/ui/RectTransform.hpp"

namespace isl {

class Flowicon : public Behaviour {
 public:
  ISL_CLONEABLE(Flowicon)
  void RemapRefs(const CloneMap& m) override { m.Remap(player, rect_); }

  Ref<SceneNode> player;

  void Awake() override { rect_ = node().GetComponent<RectTransform>(); }
  void LateUpdate() override {
    SceneNode* p = player.get();
    if (p && rect_) rect_->set_localRotation(Quat::AngleAxis(-HeadingOf(*p), Vec3::Forward()));
  }

 private:
  Ref<RectTransform> rect_;
};

}  // namespace isl
