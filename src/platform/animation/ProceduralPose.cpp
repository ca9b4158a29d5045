/*
 * Maps the "Speed" input to ground speed and stride, and blends pose samples bone by bone. Both
 * blends treat a bone's weight as how far it is driven, so an undriven bone does not pull on the
 * result.
 */
#include "platform/animation/ProceduralPose.hpp"

#include <algorithm>
#include <cmath>

namespace isl {

float LocomotionTuning::GroundSpeed(float s) const {
  float a = std::fabs(s);
  float g;
  if (a <= 0.5f)
    g = walkSpeed * (a / 0.5f);
  else if (a <= 1.0f)
    g = LerpUnclamped(walkSpeed, runSpeed, (a - 0.5f) / 0.5f);
  else if (a <= 2.0f)
    g = LerpUnclamped(runSpeed, sprintSpeed, a - 1.0f);
  else
    g = sprintSpeed;
  return s < 0 ? -g : g;
}

float LocomotionTuning::StrideLength(float groundSpeed) const {
  if (groundSpeed <= walkSpeed) return walkStride;
  if (groundSpeed <= runSpeed)
    return Lerp(walkStride, runStride, InverseLerp(walkSpeed, runSpeed, groundSpeed));
  return Lerp(runStride, sprintStride, InverseLerp(runSpeed, sprintSpeed, groundSpeed));
}

PoseSample CrossFadePose(const PoseSample& from, const PoseSample& to, float f) {
  f = Clamp01(f);
  PoseSample out;
  for (int i = 0; i < kHumanBoneCount; ++i) {
    float wa = from.weight[i] * (1 - f), wb = to.weight[i] * f;
    float total = wa + wb;
    if (total <= 0) continue;
    Quat a = from.weight[i] > 0 ? from.rotation[i] : Quat::Identity();
    Quat b = to.weight[i] > 0 ? to.rotation[i] : Quat::Identity();
    // Dividing by the total keeps a one-sided bone at its full rotation: driven only by `to` at f
    // = 0.25, it takes all of `to` with weight 0.25.
    out.rotation[i] = Slerp(a, b, wb / total);
    out.weight[i] = std::min(1.0f, total);
  }
  out.hipsOffset = LerpUnclamped(from.hipsOffset, to.hipsOffset, f);
  out.grounded = LerpUnclamped(from.grounded, to.grounded, f);
  return out;
}

void LayerPose(PoseSample& base, const PoseSample& over, float weight, const BoneMask& mask) {
  weight = Clamp01(weight);
  if (weight <= 0) return;
  for (int i = 0; i < kHumanBoneCount; ++i) {
    if (!mask.test(i) || over.weight[i] <= 0) continue;
    float w = weight * over.weight[i];
    Quat a = base.weight[i] > 0 ? base.rotation[i] : Quat::Identity();
    base.rotation[i] = Slerp(a, over.rotation[i], w);
    // The larger weight wins, so a faint layer cannot loosen a bone the base already drives.
    base.weight[i] = std::max(base.weight[i], w);
  }
  if (mask.test(static_cast<int>(HumanBone::Hips))) {
    base.hipsOffset = LerpUnclamped(base.hipsOffset, over.hipsOffset, weight);
    base.grounded = LerpUnclamped(base.grounded, over.grounded, weight);
  }
}

}  // namespace isl
