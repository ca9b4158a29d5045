// A native-ad panel: hides its `Main` node on the first frame and shows it on
// every frame from that same frame on, so `Main` ends every frame shown (the
// hide only restarts what the panel holds once, on its first frame).
#pragma once

#include "platform/scene/Ref.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

class NativeAdViewer : public Behaviour {
 public:
  ISL_CLONEABLE(NativeAdViewer)
  void RemapRefs(const CloneMap& m) override { m.Remap(Main); }

  Ref<SceneNode> Main;

  void Start() override;
  void Update() override;
};

}  // namespace isl
