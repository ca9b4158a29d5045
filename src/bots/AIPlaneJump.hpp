// A bot's entry into the match: it waits hidden and frozen at its seat until
// its jump delay has passed, then sinks under an open canopy, probes for the
// ground, lands, snaps onto it and hands itself to its AIController with a
// first short walk.
#pragma once

#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {

class AIController;
class AnimationDriver;
class NavAgent;
class RigidBody;
class SceneNode;

class AIPlaneJump : public Behaviour {
 public:
  ISL_CLONEABLE(AIPlaneJump)
  void RemapRefs(const CloneMap& map) override;

  Ref<SceneNode> seatPoint;
  Ref<SceneNode> planeRoot;  ///< its forward axis sets the bot's first heading
  Ref<SceneNode> aiModel;
  Ref<SceneNode> parachuteModel;
  Ref<AnimationDriver> aiAnim;
  /// Seconds from start-up to the canopy opening.
  float jumpDelay = 2.5f;

  void Awake() override;
  void Start() override;

  void OpenParachute();
  void CheckLanding();
  void Land();
  void SnapToGround();
  void StartNormalAI();

  bool hasLandedYet() const { return hasLanded; }

 private:
  Ref<RigidBody> rb;
  Ref<NavAgent> agent;
  bool hasLanded = false;
  Ref<AIController> aiController;
};

}  // namespace isl
