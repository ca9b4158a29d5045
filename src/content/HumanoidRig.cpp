/*
 * Gives a character node its skeleton, an animation driver running the supplied graph and, on
 * request, an aim solver on the skeleton's root.
 */
#include "content/AnimGraphs.hpp"
#include "platform/animation/AimSolver.hpp"
#include "platform/animation/AnimationDriver.hpp"
#include "platform/animation/Skeleton.hpp"

namespace isl::content {

AnimationDriver& AddHumanoidRig(SceneNode& character, std::shared_ptr<const AnimationGraph> graph,
                                bool withAimSolver) {
  Skeleton& sk = Skeleton::Build(character);
  AnimationDriver& driver = character.AddComponent<AnimationDriver>(std::move(graph));
  if (withAimSolver) {
    AimSolver& aim = sk.root()->AddComponent<AimSolver>();
    // Starts weightless and disabled, so aiming needs both switched on.
    aim.weight = 0;
    aim.set_enabled(false);
  }
  return driver;
}

}  // namespace isl::content
