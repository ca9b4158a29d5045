// The humans' poses and gait, shared by the player's and the bots' graphs.
#pragma once

#include "platform/animation/PoseLibrary.hpp"

namespace isl::content {

/// Every human pose by name: "Idle", "Locomotion", "CrouchLocomotion",
/// "Jump", "Fall", "FreeFall", "Parachute", "Landing", "ClimbLow",
/// "ClimbMid", "ClimbHigh", "HoldRifle", "HoldPistol", "AimRifle",
/// "AimPistol", "ShootRifle", "ShootPistol", "BlockedAim", "Reload",
/// "ChangeWeapon", "Pickup", "Heal", "LookAround", "DeathBackward",
/// "DeathForward", "Dance" (and the runtime's "Empty").
const PoseLibrary& HumanPoses();
/// The pose of that name from HumanPoses().
inline PoseRef HumanPose(std::string_view name) {
  return HumanPoses().Get(name);
}

/// The humans' walk, run, sprint, crouch and aim speeds and strides.
LocomotionTuning HumanLocomotion();

}  // namespace isl::content
