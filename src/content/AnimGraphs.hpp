// The characters' animation graphs and the rig every humanoid character
// carries (skeleton, animation driver, aim solver).
#pragma once

#include <memory>

#include "platform/animation/AnimationDriver.hpp"
#include "platform/animation/AnimationGraph.hpp"

namespace isl {
class AnimationDriver;
class SceneNode;
namespace content {

/// The player's state machine: locomotion, jumps and falls, the plane drop,
/// climbs, healing, death and the upper-body weapon layers 1 to 5.
std::shared_ptr<const AnimationGraph> PlayerAnimGraph();
/// The player's ground speeds for its locomotion blend ("Speed" 0.5 walks,
/// 1 runs, 2 sprints), crouched and aiming.
LocomotionTuning PlayerLocomotion();
/// The bot's state machine: locomotion, look-around, landing, parachute,
/// dance, two deaths, the weapon layer and the shooting layer 2.
std::shared_ptr<const AnimationGraph> BotAnimGraph();

/// Gives `character` a humanoid skeleton and an animation driver running `graph`.
/// With `withAimSolver`, an aim solver on the skeleton's root node as well
/// (disabled: the owner solves it by hand).
AnimationDriver& AddHumanoidRig(SceneNode& character, std::shared_ptr<const AnimationGraph> graph,
                                bool withAimSolver = false);

}  // namespace content
}  // namespace isl
