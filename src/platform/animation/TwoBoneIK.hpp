// Analytic two-bone IK (upper arm/forearm/hand, thigh/shin/foot): bends the
// middle joint so the end reaches the goal, turns the chain towards it and
// rolls it so the middle joint points at the hint.
#pragma once

#include "platform/core/Math.hpp"

namespace isl {

class SceneNode;

struct TwoBoneIKGoal {
  Vec3 position;
  Quat rotation;
  float positionWeight = 1;
  float rotationWeight = 0;
  /// Where the middle joint (elbow, knee) should point.
  Vec3 hint;
  float hintWeight = 0;
  /// World direction the middle joint bends towards when the limb is straight
  /// and there is no hint.
  Vec3 defaultBend{0, 0, 1};
};

/// Rotates `upper` and `lower` (and `end` for the goal rotation) in place.
/// An unreachable goal stretches the limb straight towards it.
void SolveTwoBoneIK(SceneNode& upper, SceneNode& lower, SceneNode& end, const TwoBoneIKGoal& g);

}  // namespace isl
