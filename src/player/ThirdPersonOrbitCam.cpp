#include "player/ThirdPersonOrbitCam.hpp"

#include <algorithm>
#include <cmath>

#include "platform/animation/AnimationDriver.hpp"
#include "platform/app/Application.hpp"
#include "platform/input/TouchControls.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/SceneNode.hpp"
#include "player/CharacterProbes.hpp"
#include "player/PlayerHealthManager.hpp"
#include "profile/SavePlayerData.hpp"

namespace isl {

namespace {
// The camera's room: the probe's radius; the pulled-in camera keeps this
// far short of the scenery it hit, and at least this far from the pivot.
constexpr float kProbeRadius = 0.2f;
constexpr float kWallMargin = 0.3f;
constexpr float kMinBehindPivot = 0.2f;
}  // namespace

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
  playerHealth = player->GetComponent<PlayerHealthManager>();
}

void ThirdPersonOrbitCam::ShowDeathView() {
  deathView_ = true;
  // The body lies on the ground: the pivot goes down to it, the camera
  // straight behind and farther out, so the body sits in the middle of the
  // view with the ground around it.
  targetPivotOffset = {0, 0.3f, 0};
  targetCamOffset = {0, 0, -kDeathDistance};
  targetFOV = defaultFOV;
  targetMaxVerticalAngle = maxVerticalAngle;
  recoilAngle = 0;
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
  if (!playerAnim) playerAnim = player->GetComponentInChildren<AnimationDriver>(true);
  if (!playerHealth) playerHealth = player->GetComponent<PlayerHealthManager>();
  // Every frame: nothing that runs after the death may move it back.
  if (playerHealth && playerHealth->KILLED()) ShowDeathView();
  bool aiming = !deathView_ && playerAnim && playerAnim->GetBool("Aim");

  TouchControls& in = app().input();
  // A paused game's view stands still, whatever the pointer does on the menu.
  const bool paused = app().time().timeScale() == 0;
  float x = paused ? 0 : Clamp(in.GetAxis(XAxis), -1.0f, 1.0f);
  angleH += x * horizontalAimingSpeed * Sensitivity(aiming, true);
  float y = paused ? 0 : Clamp(in.GetAxis(YAxis), -1.0f, 1.0f);
  angleV = Clamp(angleV + y * verticalAimingSpeed * Sensitivity(aiming, false), minVerticalAngle,
                 targetMaxVerticalAngle);
  // The kick of this frame may pass the limit; the next frame's clamp brings it back.
  angleV = LerpAngle(angleV, angleV + recoilAngle, Clamp01(10 * dt));
  if (deathView_) angleV = Lerp(angleV, kDeathPitch, Clamp01(2 * dt));

  Quat yawRot = Quat::Euler(0, angleH, 0);
  Quat aimRot = Quat::Euler(-angleV, angleH, 0);
  node().set_rotation(aimRot);

  if (Camera* c = FindCamera()) c->fieldOfView = Lerp(c->fieldOfView, targetFOV, Clamp01(dt));

  // Scenery between the pivot and the camera pulls the camera in along
  // that line, to a little short of the hit and never past the pivot: the
  // rig puts the camera behind the player, so every point of the line is
  // behind it too, and a wall close behind cannot put the camera in front.
  // The probe looks towards where the camera wants to be, not where it is:
  // a pulled-in camera would otherwise lose the wall, spring back, see it
  // again, and shake.
  Vec3 offset = targetCamOffset;
  {
    Vec3 from = player->position() + yawRot * smoothPivotOffset;
    Vec3 dir = aimRot * targetCamOffset;
    const float reach = dir.Length();
    ProbeHit hit;
    if (reach > 1e-4f &&
        probes::Sphere(app(), from, kProbeRadius, dir, reach, probes::kScenery, hit)) {
      float keep = std::max(hit.distance - kWallMargin, std::min(kMinBehindPivot, reach));
      offset = targetCamOffset * std::min(keep / reach, 1.0f);
    }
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
