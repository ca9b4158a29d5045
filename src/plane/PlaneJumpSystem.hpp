// The player's drop: seated in the plane with a countdown to the automatic
// jump, the jump (button or countdown), the free fall with a free-look
// camera, the parachute (button or near the ground) and the landing, which
// hands the player and the main camera over to normal play. The player
// object stays inactive, and the on-screen controls hidden, until then.
#pragma once

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {

class AnimationDriver;
class AudioSource;
class Camera;
class CameraFollow;
class SceneNode;
class Text;
class ThirdPersonOrbitCam;

class PlaneJumpSystem : public Behaviour {
 public:
  ISL_CLONEABLE(PlaneJumpSystem)
  void RemapRefs(const CloneMap& m) override {
    m.Remap(audioSource, player, planeRoot, seatPoint, cameraHolder, mainCam, planeEndPoint,
            cameraFollow, orbitCam, jumpButton, openParachuteButton, allControls, playerAnim,
            parachuteModel, autoJumpText);
  }

  Ref<AudioSource> audioSource;     ///< optional: plays the parachute sound
  AudioClipPtr parachuteOpenSound;  ///< optional
  Ref<SceneNode> player;            ///< the player character's root (with a RigidBody)
  Ref<SceneNode> planeRoot;
  Ref<SceneNode> seatPoint;     ///< the camera's seat; moves with the plane
  Ref<SceneNode> cameraHolder;  ///< carries the main camera during the drop
  Ref<Camera> mainCam;
  Ref<SceneNode> planeEndPoint;
  float planeSpeed = 35;     ///< units per second
  float vanishDistance = 5;  ///< the plane goes this close to its end point
  Ref<CameraFollow> cameraFollow;
  Ref<ThirdPersonOrbitCam> orbitCam;
  Ref<SceneNode> jumpButton;
  Ref<SceneNode> openParachuteButton;
  Ref<SceneNode> allControls;
  Ref<AnimationDriver> playerAnim;
  Ref<SceneNode> parachuteModel;
  Ref<Text> autoJumpText;    ///< optional countdown label
  float autoJumpTime = 12;   ///< seconds to the automatic jump
  float airSensitivity = 2;  ///< degrees per unit of pointer axis
  /// The player's pivot is at its feet; the ground probes and the falling
  /// camera measure from this point above them (the landing probe starts 1.1
  /// below it, a little above the feet, so a body resting a hair deep in the
  /// ground is still seen as standing on it).
  float bodyCentreHeight = 1.2f;
  /// Linear drag of the body in free fall: the fall levels off near
  /// 9.81 / drag units per second (about 40), slow enough for the body to
  /// meet the ground rather than pass through it between physics steps.
  float freeFallDrag = 0.25f;
  /// Where the main camera rides on the holder from the jump: behind and
  /// above the falling player (its place in the plane is far off).
  Vec3 fallCameraOffset{0, 2, -6};

  void Start() override;
  void Update() override;
  void LateUpdate() override;

  void Jump();
  void OpenParachute();
  void Landed();
  void MovePlane();
  void HidePlane();
  void UnlockCursor();

  // Read-outs for the HUD, the trace and tests.
  bool hasJumped() const { return hasJumped_; }
  bool hasLanded() const { return hasLanded_; }
  bool parachuteOpened() const { return parachuteOpened_; }
  bool autoJumpTriggered() const { return autoJumpTriggered_; }
  float autoJumpTimer() const { return autoJumpTimer_; }
  float airRotX() const { return airRotX_; }
  float airRotY() const { return airRotY_; }
  /// How many times the jump has run (once at most).
  int jumpCount() const { return jumpCount_; }

 private:
  float autoJumpTimer_ = 0;
  bool autoJumpTriggered_ = false;
  bool hasJumped_ = false, hasLanded_ = false, parachuteOpened_ = false;
  float airRotX_ = 20;
  float airRotY_ = 0;
  bool canRotateInAir_ = false;
  int jumpCount_ = 0;
};

}  // namespace isl
