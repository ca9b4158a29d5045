// Base of the aim and look-at solvers: a component that, while enabled, the
// AnimationSystem solves after the IK pass each frame, and that gameplay can
// keep disabled and solve itself with an explicit Solve().
#pragma once

#include "platform/core/Math.hpp"
#include "platform/scene/Component.hpp"

namespace isl {

class IKSolver : public Component {
 public:
  /// Where the solver turns the bones towards, world space.
  Vec3 targetPosition;
  /// 0: leaves the pose alone; 1: fully on target.
  float weight = 1;

  void SetTarget(Vec3 p) { targetPosition = p; }
  void SetWeight(float w) { weight = Clamp01(w); }
  /// Turns the bones now.
  virtual void Solve() = 0;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace isl
