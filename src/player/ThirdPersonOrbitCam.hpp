// The match camera once the player has landed: orbits the player by a yaw and
// a pitch that the look area turns, keeps a pivot above the player and the
// camera behind and beside it, pulls in when scenery blocks the view, eases
// its offsets and field of view towards what aiming and sprinting ask for,
// kicks up on each shot and can be nudged towards a target by auto-aim.
// Look sensitivities come from the profile (normal view and aiming differ).
// Once the player is dead it rises behind the body and looks down on it.
#pragma once

#include <string>

#include "platform/core/Math.hpp"
#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"
#include "player/ControlNames.hpp"

namespace isl {

class AnimationDriver;
class Camera;
class PlayerHealthManager;
class SavePlayerData;
class SceneNode;

class ThirdPersonOrbitCam : public Behaviour {
 public:
  ISL_CLONEABLE(ThirdPersonOrbitCam)
  ThirdPersonOrbitCam() = default;
  ThirdPersonOrbitCam(const ThirdPersonOrbitCam& o) = default;

  /// The player character (the plane drop sets it at landing).
  Ref<SceneNode> player;
  /// Pivot offset from the player, in the yaw frame.
  Vec3 pivotOffset{0, 1, 0};
  /// Camera offset from the pivot, in the view frame.
  Vec3 camOffset{0.4f, 0.5f, -2};
  /// Offset interpolation speed, per second.
  float smooth = 10;
  /// Degrees per unit of look axis per frame, before the profile sensitivity.
  float horizontalAimingSpeed = 6;
  float verticalAimingSpeed = 6;
  /// Pitch limits, degrees (positive looks up).
  float maxVerticalAngle = 30;
  float minVerticalAngle = -60;

  float GetH() const { return angleH; }
  float GetV() const { return angleV; }
  /// Nudges the view towards a world point (auto-aim).
  void setAim(Vec3 pos);
  void SetTargetOffsets(Vec3 newPivotOffset, Vec3 newCamOffset);
  void ResetTargetOffsets();
  void SetXCamOffset(float x) { targetCamOffset.x = x; }
  void SetYCamOffset(float y) { targetCamOffset.y = y; }
  void ResetYCamOffset() { targetCamOffset.y = camOffset.y; }
  void SetFOV(float customFOV) { targetFOV = customFOV; }
  void ResetFOV() { targetFOV = defaultFOV; }
  void SetMaxVerticalAngle(float angle) { targetMaxVerticalAngle = angle; }
  void ResetMaxVerticalAngle() { targetMaxVerticalAngle = maxVerticalAngle; }
  /// Recoil kick of the pitch, degrees.
  void BounceVertical(float degrees) { recoilAngle = degrees; }

  // Read-outs for the HUD, the trace and tests.
  float targetFieldOfView() const { return targetFOV; }
  float defaultFieldOfView() const { return defaultFOV; }
  float maxPitchInForce() const { return targetMaxVerticalAngle; }
  float recoil() const { return recoilAngle; }
  Vec3 currentCamOffset() const { return smoothCamOffset; }
  Vec3 targetCamOffsetNow() const { return targetCamOffset; }
  Vec3 targetPivotOffsetNow() const { return targetPivotOffset; }
  bool deathView() const { return deathView_; }

  /// The view of the dead player: pivot on the body, camera raised behind
  /// it looking down (pitch eased to kDeathPitch), no aiming zoom.
  void ShowDeathView();
  static constexpr float kDeathPitch = -38;
  static constexpr float kDeathDistance = 4.2f;

  void RemapRefs(const CloneMap& m) override {
    Behaviour::RemapRefs(m);
    m.Remap(player, cam, playerData, playerAnim, viewCamera, playerHealth);
  }
  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  void Place();
  Camera* FindCamera();
  float Sensitivity(bool aiming, bool horizontal) const;

  std::string XAxis = controls::kMouseX;
  std::string YAxis = controls::kMouseY;
  float angleH = 0;
  float angleV = 0;
  Ref<SceneNode> cam;
  Vec3 relCameraPos;
  float relCameraPosMag = 0;
  Vec3 smoothPivotOffset, smoothCamOffset;
  Vec3 targetPivotOffset, targetCamOffset;
  float defaultFOV = 60;
  float targetFOV = 60;
  float targetMaxVerticalAngle = 30;
  float recoilAngle = 0;
  Ref<SavePlayerData> playerData;
  Ref<AnimationDriver> playerAnim;
  Ref<PlayerHealthManager> playerHealth;
  bool deathView_ = false;
  bool placed = false;
  Ref<Camera> viewCamera;
  bool fovSeen = false;
};

}  // namespace isl
