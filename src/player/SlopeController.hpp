// Helps the player character up kerbs, steps and slopes: while it moves on
// the ground it probes just ahead of the feet and, where it finds a surface
// that is not the terrain, pulls the body towards the point found. The
// terrain (tagged "Ground") is left to the capsule and root motion.
#pragma once

#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {

class AnimationDriver;
class RigidBody;

class SlopeController : public Behaviour {
 public:
  ISL_CLONEABLE(SlopeController)
  void RemapRefs(const CloneMap& m) override {
    Behaviour::RemapRefs(m);
    m.Remap(rig, anim);
  }

  /// How far ahead the probe goes per unit of stick input.
  float r = 0.5f;
  /// Probe start height above the character's origin.
  float Height = 0.3f;
  /// Probe length downwards.
  float D = 0.3f;
  /// Velocity gain towards the probed point.
  float upPower = 10;

  void Start() override;
  void Update() override;

 private:
  Ref<RigidBody> rig;
  Ref<AnimationDriver> anim;
};

}  // namespace isl
