#include "player/ThirdPersonOrbitCam.hpp"

#include <cmath>

#include "platform/animation/AnimationDriver.hpp"
#include "platform/app/Application.hpp"
#include "platform/input/RawInput.hpp"
#include "platform/input/TouchControls.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/SceneNode.hpp"
#include "player/CharacterProbes.hpp"
#include "profile/SavePlayerData.hpp"

namespace isl {

void ThirdPersonOrbitCam::Awake() {
  cam = &node();
  smoothPivotOffset = targetPivotOffset = pivotOffset;
  smoothCamOffset = targetCamOffset = camOffset;
  FindCamera();
  targetFOV = defaultFOV;
  targetMaxVerticalAngle = maxVerticalAngle;
  playerData = app().FindObjectOfType<SavePlayerData>(true);
  Place();
}

void ThirdPersonOrbitCam::Start() {
  if (!playerData) playerData = app().FindObjectOfType<SavePlayerData>(true);
  Place();
}

// The camera is on this node or, once the plane drop hands it over, a child of it.
Camera* ThirdPersonOrbitCam::FindCamera() {
  if (!viewCamera) {
    viewCamera = node().GetComponentInChildren<Camera>(true);
    if (viewCamera && &viewCamera->node() != &node()) {
      // Handed over as a child keeping its world placement (the plane drop
      // does so at landing): it must look from the orbit's point itself.
      viewCamera->node().set_localPosition({});
      viewCamera->node().set_localRotation(Quat{});
    }
    if (viewCamera) {
      defaultFOV = viewCamera->fieldOfView;
      if (!fovSeen) targetFOV = defaultFOV;
      fovSeen = true;
    }
  }
  return viewCamera.get();
}

// Placement waits for a player: the plane drop sets it at landing.
void ThirdPersonOrbitCam::Place() {
  if (placed || !player) return;
  placed = true;
  Vec3 p = player->position();
  node().set_position(p + pivotOffset + camOffset);
  node().set_rotation(Quat{});
  relCameraPos = node().position() - p;
  relCameraPosMag = relCameraPos.Length() - 0.5f;
  angleH = player->eulerAngles().y;
  playerAnim = player->GetComponentInChildren<AnimationDriver>(true);
}

float ThirdPersonOrbitCam::Sensitivity(bool aiming, bool horizontal) const {
  if (!playerData) {
    ProfileRecord defaults;
    return aiming ? (horizontal ? defaults.AimSX : defaults.AimSY)
                  : (horizontal ? defaults.CamSX : defaults.CamSY);
  }
  return aiming ? (horizontal ? playerData->AimSX : playerData->AimSY)
                : (horizontal ? playerData->CamSX : playerData->CamSY);
}

void ThirdPersonOrbitCam::setAim(Vec3 pos) {
  Vec3 local = node().InverseTransformPoint(pos - Vec3::Up() * 0.3f);
  angleH += 0.6f * local.x;
  angleV += 0.5f * local.y;
}

void ThirdPersonOrbitCam::SetTargetOffsets(Vec3 newPivotOffset, Vec3 newCamOffset) {
  targetPivotOffset = newPivotOffset;
  targetCamOffset = newCamOffset;
}

void ThirdPersonOrbitCam::ResetTargetOffsets() {
  targetPivotOffset = pivotOffset;
  targetCamOffset = camOffset;
}

void ThirdPersonOrbitCam::LateUpdate() {
  if (!playerData) playerData = app().FindObjectOfType<SavePlayerData>(true);
  Place();
  if (!player) return;
  const float dt = app().time().deltaTime();
  if (RawInput* raw = app().FindSystem<RawInput>()) {
    // A touch game: the pointer stays free for the on-screen controls.
    raw->cursorLocked = false;
    raw->cursorVisible = true;
  }
  if (!playerAnim) playerAnim = player->GetComponentInChildren<AnimationDriver>(true);
  bool aiming = playerAnim && playerAnim->GetBool("Aim");

  TouchControls& in = app().input();
  float x = Clamp(in.GetAxis(XAxis), -1.0f, 1.0f);
  angleH += x * horizontalAimingSpeed * Sensitivity(aiming, true);
  float y = Clamp(in.GetAxis(YAxis), -1.0f, 1.0f);
  angleV = Clamp(angleV + y * verticalAimingSpeed * Sensitivity(aiming, false), minVerticalAngle,
                 targetMaxVerticalAngle);
  // The kick of this frame may pass the limit; the next frame's clamp brings it back.
  angleV = LerpAngle(angleV, angleV + recoilAngle, Clamp01(10 * dt));

  Quat yawRot = Quat::Euler(0, angleH, 0);
  Quat aimRot = Quat::Euler(-angleV, angleH, 0);
  node().set_rotation(aimRot);

  if (Camera* c = FindCamera()) c->fieldOfView = Lerp(c->fieldOfView, targetFOV, Clamp01(dt));

  // Scenery between the player's head and the camera pulls the camera in.
  // The probe looks towards where the camera wants to be, not where it is:
  // once pulled in front of the pivot the camera would no longer see the
  // wall behind it, spring back, see it again, and shake.
  Vec3 offset = targetCamOffset;
  {
    Vec3 from = player->position() + Vec3::Up() * 2.0f;
    Vec3 wanted = player->position() + yawRot * smoothPivotOffset + aimRot * targetCamOffset;
    Vec3 dir = wanted - from;
    ProbeHit hit;
    if (dir.SqrLength() > 1e-8f &&
        probes::Sphere(app(), from, 0.2f, dir, std::fabs(targetCamOffset.z), probes::kScenery, hit))
      offset.z = 1.5f - hit.distance;
  }
  float k = Clamp01(smooth * dt);
  smoothPivotOffset = Lerp(smoothPivotOffset, targetPivotOffset, k);
  smoothCamOffset = Lerp(smoothCamOffset, offset, k);
  node().set_position(player->position() + yawRot * smoothPivotOffset + aimRot * smoothCamOffset);

  if (recoilAngle > 0)
    recoilAngle -= 5 * dt;
  else if (recoilAngle < 0)
    recoilAngle += 5 * dt;
}

}  // namespace isl
