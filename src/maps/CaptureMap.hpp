// Writes one snapshot of the minimap's render texture to
// <data folder>/MiniMap.png at the end of the first frame of a scene.
#pragma once

#include "platform/render/Texture.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

class CaptureMap : public Behaviour {
 public:
  ISL_CLONEABLE(CaptureMap)

  TexturePtr rt;  // the minimap camera's render target

  void Start() override { StartRoutine(Capture()); }
  TimedRoutine Capture();
  /// Where the snapshot goes.
  std::string SnapshotPath() const;
};

}  // namespace isl
