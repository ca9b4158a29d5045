#include "platform/animation/AimSolver.hpp"

#include "platform/animation/Skeleton.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

void SolveAimChain(const std::vector<AimBone>& bones, SceneNode& aim, Vec3 axis, Vec3 target,
                   float weight, int iterations, float maxAngle) {
  weight = Clamp01(weight);
  if (weight <= 0 || bones.empty()) return;
  // The animated pose, to blend back to; on the stack for the usual short
  // chain (solved every frame by every aiming character).
  constexpr size_t kShort = 8;
  Quat shortChain[kShort];
  std::vector<Quat> longChain;
  Quat* before = shortChain;
  if (bones.size() > kShort) {
    longChain.resize(bones.size());
    before = longChain.data();
  }
  for (size_t i = 0; i < bones.size(); ++i)
    before[i] = bones[i].bone ? bones[i].bone->localRotation() : Quat{};
  // When every bone carries the aim node (the usual spine and chest with the
  // gun below them), turning a bone turns the aim node with it about the
  // bone: its pose is carried along instead of composed again from the root
  // for every bone of every pass.
  bool carried = true;
  for (const AimBone& b : bones)
    if (b.bone && !aim.IsChildOf(*b.bone)) carried = false;
  Quat aimRot = aim.rotation();
  Vec3 aimPos = aim.position();
  Vec3 startDir = aimRot * axis;
  for (int it = 0; it < iterations; ++it) {
    for (const AimBone& b : bones) {
      if (!b.bone) continue;
      if (!carried) {
        aimRot = aim.rotation();
        aimPos = aim.position();
      }
      Vec3 dir = aimRot * axis;
      Vec3 to = target - aimPos;
      if (to.SqrLength() < 1e-6f || dir.SqrLength() < 1e-8f) return;
      Quat turn = Quat::FromToRotation(dir, to);
      turn = Slerp(Quat::Identity(), turn, Clamp01(b.weight));
      Vec3 pivot = b.bone->position();
      b.bone->set_rotation(turn * b.bone->rotation());
      if (carried) {
        aimRot = (turn * aimRot).Normalized();
        aimPos = pivot + turn * (aimPos - pivot);
      }
    }
  }
  if (!carried) aimRot = aim.rotation();
  // Limit the total turn, then blend the solved bones with the animated pose.
  float total = Angle(startDir, aimRot * axis);
  float limit = total > maxAngle && total > 1e-3f ? maxAngle / total : 1.0f;
  float w = weight * limit;
  if (w >= 1) return;
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].bone)
      bones[i].bone->set_localRotation(Slerp(before[i], bones[i].bone->localRotation(), w));
}

void AimSolver::FindBones() {
  Skeleton* sk = node().GetComponentInChildren<Skeleton>(true);
  if (!sk) sk = node().GetComponentInParent<Skeleton>();
  if (!sk) return;
  if (bones.empty()) {
    if (SceneNode* s = sk->GetBone(HumanBone::Spine)) bones.push_back({s, 0.35f});
    if (SceneNode* c = sk->GetBone(HumanBone::Chest)) bones.push_back({c, 0.65f});
  }
  if (!aimNode) aimNode = sk->GetBone(HumanBone::Chest);
}

void AimSolver::Solve() {
  if (bones.empty() || !aimNode) FindBones();
  if (!aimNode) return;
  SolveAimChain(bones, *aimNode, axis, targetPosition, weight, iterations);
}

float AimSolver::AimError() const {
  if (!aimNode) return 180;
  return Angle(aimNode->rotation() * axis, targetPosition - aimNode->position());
}

}  // namespace isl
