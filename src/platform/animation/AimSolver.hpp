// Turns a chain of spine bones so that an aim node (a weapon's muzzle, or the
// chest) points at the target. The bones share the turn by their weights; the
// solver's weight blends the solved pose with the animated one.
#pragma once

#include <vector>

#include "platform/animation/IKSolver.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

class SceneNode;
class Skeleton;

struct AimBone {
  Ref<SceneNode> bone;
  /// Share of the turn this bone takes in one pass.
  float weight = 1;
  void RemapRefs(const CloneMap& m) { m.Remap(bone); }
};

/// Turns `bones` so that `aim`'s local `axis` points from `aim` at `target`.
/// `maxAngle` limits how far the aim axis may be turned in all (degrees).
void SolveAimChain(const std::vector<AimBone>& bones, SceneNode& aim, Vec3 axis, Vec3 target,
                   float weight, int iterations, float maxAngle = 180);

class AimSolver final : public IKSolver {
 public:
  ISL_CLONEABLE(AimSolver)
  void RemapRefs(const CloneMap& m) override { m.Remap(aimNode, bones); }

  /// The node that should point at the target; the chest when unset.
  Ref<SceneNode> aimNode;
  /// The aim node's local pointing axis.
  Vec3 axis{0, 0, 1};
  /// Spine first; when empty, the spine (0.35) and the chest (0.65) of the skeleton.
  std::vector<AimBone> bones;
  int iterations = 6;

  void Solve() override;
  /// Angle in degrees between the aim axis and the direction to the target.
  float AimError() const;

 private:
  void FindBones();
};

}  // namespace isl
