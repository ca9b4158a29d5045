// Plays one character of the anim-demo scene through a timeline of phases:
// walk, run, sprint, aim, shoot, reload, then healing (player) or a look
// around and a dance (bot). Each phase is logged as it starts. Headless, the
// demo quits when the player's timeline ends; in a window it starts again.
#pragma once

#include <string>

#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {
class AnimationDriver;
class AimSolver;
class LookAtSolver;
namespace content {

class AnimDemoActor final : public Behaviour {
 public:
  ISL_CLONEABLE(AnimDemoActor)
  void RemapRefs(const CloneMap& m) override { m.Remap(opponent); }

  /// Plays the bot's timeline instead of the player's.
  bool isBot = false;
  /// The other character, looked at and aimed at.
  Ref<SceneNode> opponent;
  /// Radius of the circles the character walks and runs, metres.
  float circleRadius = 5;

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

  int phase() const { return phase_; }
  const char* phaseName() const;

 private:
  void Enter(int phase);

  AnimationDriver* anim_ = nullptr;
  AimSolver* aim_ = nullptr;
  LookAtSolver* look_ = nullptr;
  int phase_ = -1;
  float phaseTime_ = 0;
  float shotTimer_ = 0;
  int loops_ = 0;
};

}  // namespace content
}  // namespace isl
