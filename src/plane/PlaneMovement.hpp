// Flies its node along a list of waypoints at constant speed, keeping the
// node's start-up orientation, and switches itself off past the last one.
#pragma once

#include <vector>

#include "platform/scene/Ref.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

class PlaneMovement : public Behaviour {
 public:
  ISL_CLONEABLE(PlaneMovement)
  void RemapRefs(const CloneMap& m) override { m.Remap(waypoints); }

  std::vector<Ref<SceneNode>> waypoints;  // visited in order
  float speed = 50.0f;                    // units per second
  /// Flies on unscaled time (a film that plays while the game is paused).
  bool unscaledTime = false;

  void Start() override;
  void Update() override;
  int currentIndex() const { return currentIndex_; }

 private:
  int currentIndex_ = 0;
  Quat initialRotation_;
};

}  // namespace isl
