// Turns the neck and head so the face looks at the target, within a limit a
// neck can manage. Added to a character's node, it finds the head through the
// character's Skeleton.
#pragma once

#include <vector>

#include "platform/animation/AimSolver.hpp"

namespace isl {

class LookAtSolver final : public IKSolver {
 public:
  ISL_CLONEABLE(LookAtSolver)
  void RemapRefs(const CloneMap& m) override { m.Remap(head_); }

  /// Neck first, then head; found from the skeleton when empty.
  std::vector<AimBone> bones;
  /// Furthest the face turns from the animated pose, degrees.
  float maxAngle = 75;
  int iterations = 4;

  void Solve() override;
  SceneNode* head() const { return head_.get(); }

 private:
  Ref<SceneNode> head_;
};

}  // namespace isl
