/*
 * Keeps the solver registered with the AnimationSystem while it is enabled; disabling does nothing
 * when that system is absent.
 */
#include "platform/animation/IKSolver.hpp"

#include "platform/animation/AnimationSystem.hpp"
#include "platform/app/Application.hpp"

namespace isl {

void IKSolver::OnEnable() {
  app().System<AnimationSystem>().Register(*this);
}
void IKSolver::OnDisable() {
  if (auto* sys = app().FindSystem<AnimationSystem>()) sys->Unregister(*this);
}

}  // namespace isl
