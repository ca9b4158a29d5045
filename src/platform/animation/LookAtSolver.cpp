/*
 * Aims a chain of neck and head at the target, finding the bones on the first Solve that needs
 * them.
 */
#include "platform/animation/LookAtSolver.hpp"

#include "platform/animation/Skeleton.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

void LookAtSolver::Solve() {
  if (bones.empty() || !head_) {
    Skeleton* sk = node().GetComponentInChildren<Skeleton>(true);
    if (!sk) sk = node().GetComponentInParent<Skeleton>();
    // Nothing is cached on this path, so the next Solve searches again.
    if (!sk) return;
    head_ = sk->GetBone(HumanBone::Head);
    // Bones filled in beforehand are kept; only the head is looked up then.
    if (bones.empty()) {
      if (SceneNode* n = sk->GetBone(HumanBone::Neck)) bones.push_back({n, 0.4f});
      if (head_) bones.push_back({head_, 1.0f});
    }
  }
  if (!head_) return;
  SolveAimChain(bones, *head_, Vec3::Forward(), targetPosition, weight, iterations, maxAngle);
}

}  // namespace isl
