// The hand IK of the player character: while the rifle is raised or fired
// (layer 4 in "rifle_aim" or "rifle_shot") both hands hold the grip points
// of the weapon in hand. The weapon holder points lf, rf and rfElbow at the
// grips of each weapon it takes into the hand.
#pragma once

#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {

class AnimationDriver;
class SceneNode;

class HandsManager : public Behaviour {
 public:
  ISL_CLONEABLE(HandsManager)

  static constexpr int kRifleLayer = 4;

  Ref<SceneNode> lf;       ///< left-hand grip: position and rotation goal
  Ref<SceneNode> rf;       ///< right-hand grip
  Ref<SceneNode> rfElbow;  ///< hint for the right elbow

  void Start() override;
  void RemapRefs(const CloneMap& m) override { m.Remap(lf, rf, rfElbow, anim); }
  void OnAnimatorIK(int layer) override;

 private:
  Ref<AnimationDriver> anim;
};

}  // namespace isl
