// Opens and closes the full map over the touch controls: while open, the
// map takes the pointer and the controls stay visible but take no input.
// Its buttons open and close it, and so does the "Map" control (M).
#pragma once

#include "platform/scene/Ref.hpp"
#include "platform/scene/SceneNode.hpp"
#include "platform/ui/Canvas.hpp"

namespace isl {

class FullMapController : public Behaviour {
 public:
  ISL_CLONEABLE(FullMapController)
  void RemapRefs(const CloneMap& m) override { m.Remap(fullMapPanel, fullMapCanvas, tcxCanvas); }

  Ref<SceneNode> fullMapPanel;
  Ref<CanvasGroup> fullMapCanvas;
  Ref<CanvasGroup> tcxCanvas;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OpenMap();
  void CloseMap();
  bool isOpen() const { return fullMapPanel && fullMapPanel->activeSelf(); }
};

}  // namespace isl
