// The animation runtime system. Once a frame (phase 5) it advances every
// enabled driver's state machines, poses its skeleton and runs its IK pass,
// then solves the enabled aim and look-at solvers. At each fixed step, before
// the physics world steps, it applies the drivers' root motion.
#pragma once

#include <vector>

#include "platform/app/RuntimeSystem.hpp"
#include "platform/app/SystemOrder.hpp"

namespace isl {

class Application;
class AnimationDriver;
class IKSolver;

class AnimationSystem final : public RuntimeSystem {
 public:
  explicit AnimationSystem(Application& app) : app_(app) {}
  /// After the agents; before the physics world, so root velocity is in place for its step.
  int order() const override { return SystemOrder::kAnimation; }
  void FixedStep(float dt) override;
  void Animate(float dt) override;

  void Register(AnimationDriver& d);
  void Unregister(AnimationDriver& d);
  void Register(IKSolver& s);
  void Unregister(IKSolver& s);
  int driverCount() const;

 private:
  template <class T>
  static void Compact(std::vector<T*>& v);

  Application& app_;
  std::vector<AnimationDriver*> drivers_;
  std::vector<IKSolver*> solvers_;
};

}  // namespace isl
