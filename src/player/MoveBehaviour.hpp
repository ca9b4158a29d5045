// Locomotion, the player character's default behaviour: turns the body with
// the camera, sets the locomotion "Speed" (the animations move the body; only
// the jump and its in-air push act on the physics body), jumps, climbs low
// walls, ledges and window sills chosen by their height, and toggles
// crouching.
#pragma once

#include <string>

#include "platform/audio/AudioClip.hpp"
#include "player/CharacterProbes.hpp"
#include "player/ControlNames.hpp"
#include "player/GenericBehaviour.hpp"

namespace isl {

class MoveBehaviour : public GenericBehaviour {
 public:
  ISL_CLONEABLE(MoveBehaviour)
  MoveBehaviour() : GenericBehaviour(CodeOf<MoveBehaviour>()) {}
  MoveBehaviour(const MoveBehaviour& o) = default;

  // Tuning set on the object.
  /// Bounds of the speed factor ("Speed" per unit of forward stick).
  float walkSpeed = 0.15f;
  float runSpeed = 1.0f;
  /// "Speed" while sprinting forward.
  float sprintSpeed = 2.0f;
  /// Damping time of "Speed", seconds.
  float speedDampTime = 0.1f;
  std::string jumpButton = controls::kJump;
  /// Jump apex height, units.
  float jumpHeight = 1.5f;
  /// Strength of the in-air push (times gravity).
  float jumpIntertialForce = 10;
  /// Height above the ledge where the window probe looks for a free way.
  float MinWindowHeight = 1.0f;
  /// Played when the way over an obstacle is blocked.
  AudioClipPtr CantJump;

  /// Animation events of the climb clips; the argument is ignored.
  void climb(int);
  void finish(int);

  // Read-outs for the trace, the HUD and tests.
  bool jumpRequested() const { return jump; }
  bool climbing() const { return isClimbing; }
  bool colliding() const { return isColliding; }
  float speedValue() const { return speed; }
  /// The climb chosen for a ledge `height` above the feet: 1, 2, 3, or 0 for none.
  static int ClimbForHeight(float height);

  void Awake() override;
  void Start() override;
  void Update() override;
  void LocalFixedUpdate() override;
  void OnCollisionStay(const Collision&) override;
  void OnCollisionExit(const Collision&) override;

 private:
  void MovementManagement(float horizontal, float vertical);
  Vec3 Rotating(float horizontal, float vertical);
  void JumpManagement();
  void SetFriction(float f);
  void SetUpperLayers(float weight);

  float speed = 0;
  float speedSeeker = 1;
  int jumpBool = 0;
  int groundedBool = 0;
  bool jump = false;
  bool isColliding = false;
  Vec3 GisP, GisP2, GisP3;
  bool isClimbing = false;
  ProbeHit hit2, hit1, hit0;
  float YPosOnClimb = 0;
  Vec3 JumpDirection;
  /// Ground speed at take-off, which the in-air push keeps up but never exceeds.
  float takeOffSpeed = 0;
};

}  // namespace isl
