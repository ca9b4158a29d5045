// Procedural humanoid poses. There are no animation assets: each state names a
// pose of a PoseLibrary (the game registers its poses by name), which turns the
// state's time and the locomotion inputs into bone rotations relative to the
// rest pose (standing, arms down). This file holds what poses are made of and
// how they blend.
#pragma once

#include <array>
#include <bitset>

#include "platform/animation/Skeleton.hpp"
#include "platform/core/Math.hpp"

namespace isl {

/// Ground speeds of a character, m/s. "Speed" 0.5 walks, 1 runs, 2 sprints,
/// linearly in between; "H"/"V" at full stick move at aimSpeed while aiming.
struct LocomotionTuning {
  float walkSpeed = 1.9f;
  float runSpeed = 3.8f;
  float sprintSpeed = 6.0f;
  /// Crouched, at "Speed" 1.
  float crouchSpeed = 1.5f;
  /// Aiming or strafing with the aim bool on, at full stick.
  float aimSpeed = 2.0f;
  /// |"H"| above this counts as strafing.
  float strafeThreshold = 0.05f;
  /// Stride of one full locomotion cycle (two steps) at walk, run and
  /// sprint speed, metres.
  float walkStride = 1.35f;
  float runStride = 2.1f;
  float sprintStride = 2.5f;
  /// Ground speed for a "Speed" value (negative values back away).
  float GroundSpeed(float speedParam) const;
  /// Stride at a ground speed, between the gaits' strides.
  float StrideLength(float groundSpeed) const;
};

/// What a pose reads besides its state's time.
struct PoseInput {
  /// Normalized time of the state: wrapped to [0, 1) for loops, clamped otherwise.
  float t = 0;
  /// Seconds the driver has run: slow idle motion (breathing) that outlasts a state.
  float clock = 0;
  /// Locomotion cycle phase in [0, 1): the left foot is lifted around 0, the right around 0.5.
  float cyclePhase = 0;
  /// Ground velocity in the character's frame, m/s (x right, z forward).
  Vec3 localVelocity;
  /// The character's gait speeds and strides, to pick the gait.
  LocomotionTuning tuning;
};

/// Bone rotations relative to rest with how much each bone is driven, a hips
/// offset and how much the feet are pinned to the ground.
struct PoseSample {
  std::array<Quat, kHumanBoneCount> rotation{};
  /// 0: the pose leaves the bone alone; 1: it fully sets it.
  std::array<float, kHumanBoneCount> weight{};
  /// Added to the hips' rest position, in the skeleton root's frame.
  Vec3 hipsOffset;
  /// 1: the lowest foot is put on the ground after the pose; 0: the hips stay put.
  float grounded = 0;
  void Set(HumanBone b, Quat q) {
    rotation[static_cast<int>(b)] = q;
    weight[static_cast<int>(b)] = 1;
  }
  Quat Get(HumanBone b) const { return rotation[static_cast<int>(b)]; }
  bool Has(HumanBone b) const { return weight[static_cast<int>(b)] > 0; }
};

using BoneMask = std::bitset<kHumanBoneCount>;

/// A pose: fills `out` (initially driving no bone) for the input.
using PoseFunction = void (*)(PoseSample& out, const PoseInput& in);

/// A cross-fade from `from` to `to` at fraction `f` (0: all `from`).
PoseSample CrossFadePose(const PoseSample& from, const PoseSample& to, float f);

/// Lays `over` on `base` with `weight`, for the bones `over` drives that `mask` allows.
void LayerPose(PoseSample& base, const PoseSample& over, float weight, const BoneMask& mask);

}  // namespace isl
