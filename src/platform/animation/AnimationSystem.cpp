/*
 * Keeps the registered drivers and solvers and runs them in list order. Unregistering only empties
 * a slot, so indexes hold during a pass, and the next pass starts by closing the gaps.
 */
#include "platform/animation/AnimationSystem.hpp"

#include <algorithm>

#include "platform/animation/AnimationDriver.hpp"
#include "platform/animation/IKSolver.hpp"
#include "platform/scene/Scene.hpp"

namespace isl {

// Shifts later entries down, so call it only before a pass begins, never inside one.
template <class T>
void AnimationSystem::Compact(std::vector<T*>& v) {
  v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
}

void AnimationSystem::Register(AnimationDriver& d) {
  // A second registration changes nothing; a duplicate entry would advance the driver twice a
  // frame.
  if (std::find(drivers_.begin(), drivers_.end(), &d) == drivers_.end()) drivers_.push_back(&d);
}
void AnimationSystem::Unregister(AnimationDriver& d) {
  // Nulled, not erased: the list may be in the middle of a pass.
  std::replace(drivers_.begin(), drivers_.end(), &d, static_cast<AnimationDriver*>(nullptr));
}
void AnimationSystem::Register(IKSolver& s) {
  if (std::find(solvers_.begin(), solvers_.end(), &s) == solvers_.end()) solvers_.push_back(&s);
}
void AnimationSystem::Unregister(IKSolver& s) {
  std::replace(solvers_.begin(), solvers_.end(), &s, static_cast<IKSolver*>(nullptr));
}
int AnimationSystem::driverCount() const {
  return static_cast<int>(
      std::count_if(drivers_.begin(), drivers_.end(), [](auto* d) { return d != nullptr; }));
}

void AnimationSystem::FixedStep(float dt) {
  Compact(drivers_);
  for (size_t i = 0; i < drivers_.size(); ++i)
    if (AnimationDriver* d = drivers_[i]; d && d->isActiveAndEnabled())
      SafeCall("root motion", *d, [&] { d->ApplyRootMotion(dt, true); });
}

void AnimationSystem::Animate(float dt) {
  Compact(drivers_);
  Compact(solvers_);
  // Index loops: an event or IK callback may enable or disable drivers.
  for (size_t i = 0; i < drivers_.size(); ++i) {
    AnimationDriver* d = drivers_[i];
    if (!d || !d->isActiveAndEnabled()) continue;
    SafeCall("animation", *d, [&] { d->Advance(dt); });
    // Advance may have unregistered the driver, so the slot is compared before d is used again.
    if (drivers_[i] != d || !d->isActiveAndEnabled()) continue;
    SafeCall("root motion", *d, [&] { d->ApplyRootMotion(dt, false); });
    // The pose comes before the IK pass, which adjusts the posed limbs.
    SafeCall("pose", *d, [&] { d->ApplyPose(); });
    SafeCall("IK pass", *d, [&] { d->RunIKPass(); });
  }
  // Solvers wait until the driver loop ends, so no later ApplyPose in this frame overwrites their
  // result.
  for (size_t i = 0; i < solvers_.size(); ++i)
    if (IKSolver* s = solvers_[i]; s && s->isActiveAndEnabled())
      SafeCall("IK solver", *s, [&] { s->Solve(); });
}

}  // namespace isl
