// Procedural humanoid poses. There are no animation assets: each state names a
// Pose, and SamplePose turns it, with the state's time and the locomotion
// inputs, into bone rotations relative to the rest pose (standing, arms down).
#pragma once

#include <array>
#include <bitset>

#include "platform/animation/Skeleton.hpp"
#include "platform/core/Math.hpp"

namespace isl {

enum class Pose {
  /// Moves no bone (an idle upper-body layer lets the layers below show).
  Empty,
  Idle,
  /// Walk and run cycles blended by ground speed, with strafing.
  Locomotion,
  CrouchLocomotion,
  Jump,
  Fall,
  FreeFall,
  Parachute,
  Landing,
  ClimbLow,
  ClimbMid,
  ClimbHigh,
  HoldRifle,
  HoldPistol,
  AimRifle,
  AimPistol,
  ShootRifle,
  ShootPistol,
  /// Weapon pulled up and in when something blocks the line of fire.
  BlockedAim,
  Reload,
  ChangeWeapon,
  Pickup,
  Heal,
  LookAround,
  DeathBackward,
  DeathForward,
  Dance,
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
  /// Walk and run speeds of the character, to pick the gait.
  float walkSpeed = 1.8f;
  float runSpeed = 4.0f;
  float sprintSpeed = 6.5f;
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

PoseSample SamplePose(Pose pose, const PoseInput& in);

/// A cross-fade from `from` to `to` at fraction `f` (0: all `from`).
PoseSample CrossFadePose(const PoseSample& from, const PoseSample& to, float f);

/// Lays `over` on `base` with `weight`, for the bones `over` drives that `mask` allows.
void LayerPose(PoseSample& base, const PoseSample& over, float weight, const BoneMask& mask);

/// Stride of one full cycle (two steps) at a ground speed, metres.
float StrideLength(float groundSpeed, float walkSpeed, float runSpeed, float sprintSpeed);

}  // namespace isl
