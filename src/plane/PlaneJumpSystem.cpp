/*
 * Carries the player from the plane's seat to the ground in one-way steps: seated, falling, under
 * the parachute, landed. Start sets up the seated state, Update drives the countdown, the air
 * camera and the ground probes, and Jump, OpenParachute and Landed each make one transition,
 * guarded by its own flag so that a repeated call does nothing. The camera changes rigs along the
 * way, from the seat to a free holder and then to the orbit camera, which stays disabled until the
 * landing.
 */
#include "plane/PlaneJumpSystem.hpp"

#include <cmath>
#include <cstdio>

#include "maps/CameraFollow.hpp"
#include "plane/DropProbes.hpp"
#include "platform/animation/AnimationDriver.hpp"
#include "platform/app/Application.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/input/RawInput.hpp"
#include "platform/input/TouchControls.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/ui/Text.hpp"
#include "player/ControlNames.hpp"
#include "player/ThirdPersonOrbitCam.hpp"

namespace isl {

namespace {
void SetActive(const Ref<SceneNode>& n, bool on) {
  if (SceneNode* p = n.get()) p->SetActive(on);
}
}  // namespace

void PlaneJumpSystem::UnlockCursor() {
  RawInput& raw = app().System<RawInput>();
  raw.cursorLocked = false;
  raw.cursorVisible = true;
}

void PlaneJumpSystem::Start() {
  UnlockCursor();
  SetActive(player, false);
  SetActive(parachuteModel, false);
  SetActive(jumpButton, true);
  SetActive(openParachuteButton, false);
  SetActive(allControls, false);
  if (CameraFollow* f = cameraFollow.get()) f->set_enabled(true);
  if (ThirdPersonOrbitCam* o = orbitCam.get()) o->set_enabled(false);
  if (SceneNode* holder = cameraHolder.get()) {
    if (SceneNode* seat = seatPoint.get())
      holder->SetPositionAndRotation(seat->position(), seat->rotation());
    if (Camera* cam = mainCam.get()) {
      cam->node().SetParent(holder, true);
      cam->node().set_localPosition({});
    }
  }
  autoJumpTriggered_ = false;
  autoJumpTimer_ = autoJumpTime;
  if (Text* t = autoJumpText.get()) t->node().SetActive(true);
}

void PlaneJumpSystem::Update() {
  // Freed anew each frame, even after Jump has locked it; during the fall a MouseCapture linked to
  // this drop takes it back in LateUpdate.
  UnlockCursor();
  MovePlane();
  const float dt = app().time().deltaTime();
  SceneNode* holder = cameraHolder.get();

  if (!hasJumped_) {
    if (holder) {
      if (SceneNode* seat = seatPoint.get()) {
        // Eases a share of the remaining way, 0.1 at a sixtieth of a second; the clamp makes a
        // frame longer than a sixth of a second stop on the seat instead of passing it.
        float k = Clamp01(dt * 6);
        holder->set_position(Lerp(holder->position(), seat->position(), k));
        holder->set_rotation(Lerp(holder->rotation(), seat->rotation(), k));
      }
    }
    autoJumpTimer_ = std::max(autoJumpTimer_ - dt, 0.0f);
    if (Text* t = autoJumpText.get()) {
      // Rounded up, so 59.2 seconds left shows 01:00 and 00:00 appears just when the time is used
      // up.
      int s = static_cast<int>(std::ceil(autoJumpTimer_));
      char buf[16];
      std::snprintf(buf, sizeof buf, "%02d:%02d", s / 60, s % 60);
      t->text = buf;
    }
    if (autoJumpTimer_ <= 0 && !autoJumpTriggered_) {
      autoJumpTriggered_ = true;
      Jump();
    }
    // The jump control (Space on a keyboard) presses JUMP, as the button does.
    if (!hasJumped_ && app().input().GetButtonDown(controls::kJump)) Jump();
    // The frame of the jump ends here too, so the fall's steps begin one frame later and the key
    // press that jumped cannot also open the parachute.
    return;
  }

  if (canRotateInAir_ && holder) {
    const TouchControls& in = app().input();
    // Pitch is held between -40 and 60 degrees, while yaw may turn without limit.
    airRotX_ = Clamp(airRotX_ - in.GetAxis(controls::kMouseY) * airSensitivity, -40.0f, 60.0f);
    airRotY_ += in.GetAxis(controls::kMouseX) * airSensitivity;
    holder->set_rotation(Quat::Euler(airRotX_, airRotY_, 0));
  }
  SceneNode* p = player.get();
  if (!p) return;
  const Vec3 centre = p->position() + Vec3{0, bodyCentreHeight, 0};
  if (!hasLanded_ && holder)
    holder->set_position(Lerp(holder->position(), centre + Vec3{0, -0.2f, -0.4f}, Clamp01(dt * 8)));
  if (hasLanded_) return;

  RigidBody* body = p->GetComponent<RigidBody>();
  // Without a body the speed counts as 0: the open button is then not offered, as it needs a fall
  // faster than 12, but a landing can still be detected.
  const float vy = body ? body->velocity().y : 0;
  SceneNode* plane = planeRoot.get();
  // Jump starts the player 12 below the plane, so with the plane at a constant height the button
  // comes after a further 28 of falling.
  if (!parachuteOpened_ && plane && plane->position().y - p->position().y > 40 && vy < -12)
    SetActive(openParachuteButton, true);
  // ... and OPEN while that button is shown, as does a click in the view:
  // the fall's captured mouse has no pointer to take to the button.
  SceneNode* openButton = openParachuteButton.get();
  const TouchControls& in = app().input();
  if (openButton && openButton->activeSelf() &&
      (in.GetButtonDown(controls::kJump) || in.GetButtonDown(controls::kFire)))
    OpenParachute();

  if (!parachuteOpened_) {
    // The band's bounds themselves do not open it; the cast's own rounding
    // (a millimetre at most) counts as being on the bound.
    constexpr float kCastTolerance = 1e-3f;
    float ground = GroundDistanceBelow(app(), centre, 20);
    // Opens by itself if the player has not done so: 6.0005 counts as the bound and does not open
    // it, 6.002 does. No ground within 20 gives -1, which fails the first test.
    if (ground > 6 + kCastTolerance && ground < 12 - kCastTolerance) {
      OpenParachute();
      SetActive(openParachuteButton, false);
    }
  }
  // The ray starts 1.1 below the body's centre and reaches 0.3, so ground 1.1 to 1.4 under the
  // centre counts as touched. The speed test keeps a rising body from landing.
  if (vy <= 0.1f && GroundDistanceBelow(app(), centre + Vec3{0, -1.1f, 0}, 0.3f) >= 0) Landed();
}

void PlaneJumpSystem::LateUpdate() {
  // Exactly one listener, the main camera's, while the camera changes rigs.
  Camera* cam = mainCam.get();
  AudioListener* keep = cam ? cam->node().GetComponent<AudioListener>() : nullptr;
  app().System<AudioSystem>().KeepOnlyListener(keep);
}

void PlaneJumpSystem::MovePlane() {
  SceneNode* plane = planeRoot.get();
  SceneNode* end = planeEndPoint.get();
  if (!plane || !end) return;
  // The step stops at the end point rather than passing it, and is zero while game time is paused.
  plane->set_position(
      MoveTowards(plane->position(), end->position(), planeSpeed * app().time().deltaTime()));
  if (Distance(plane->position(), end->position()) < vanishDistance) HidePlane();
}

void PlaneJumpSystem::HidePlane() {
  SceneNode* plane = planeRoot.get();
  if (!plane) return;
  for (MeshRenderer* r : plane->GetComponentsInChildren<MeshRenderer>(true)) r->set_enabled(false);
  // The node is switched off but not destroyed: Jump and the height test for the open button still
  // read its position.
  plane->SetActive(false);
}

void PlaneJumpSystem::Jump() {
  // The countdown and the jump control both lead here, and the first one wins.
  if (hasJumped_) return;
  hasJumped_ = true;
  ++jumpCount_;
  if (Text* t = autoJumpText.get()) t->node().SetActive(false);
  RawInput& raw = app().System<RawInput>();
  raw.cursorLocked = true;
  raw.cursorVisible = false;
  SetActive(player, true);
  SetActive(parachuteModel, false);
  SceneNode* p = player.get();
  if (p && planeRoot) p->set_position(planeRoot->position() + Vec3{0, -12, 0});
  if (RigidBody* body = p ? p->GetComponent<RigidBody>() : nullptr) {
    // Hands the body to physics: it has to be non-kinematic for gravity and drag to act on it.
    body->set_isKinematic(false);
    body->set_useGravity(true);
    body->set_drag(freeFallDrag);
  }
  // Off for the whole descent, so that the animation does not move the body against the physics;
  // Landed turns it on again.
  if (AnimationDriver* anim = playerAnim.get()) anim->set_applyRootMotion(false);
  if (CameraFollow* f = cameraFollow.get()) f->set_enabled(false);
  if (ThirdPersonOrbitCam* o = orbitCam.get()) o->set_enabled(false);
  if (SceneNode* holder = cameraHolder.get()) {
    // Detached, so that no parent moves the holder during the fall; Update eases it after the body
    // instead.
    holder->SetParent(nullptr, true);
    if (p)
      holder->SetPositionAndRotation(p->position() + Vec3{0, 1.2f, -1.2f}, Quat::Euler(30, 0, 0));
    if (Camera* cam = mainCam.get()) {
      cam->node().SetParent(holder, false);
      cam->node().set_localPosition(fallCameraOffset);
      // Looks from the offset back at the holder: an offset of (0, 2, -5) gives the direction (0,
      // -2, 5).
      cam->node().set_localRotation(Quat::LookRotation(-fallCameraOffset));
    }
  }
  canRotateInAir_ = true;
  if (AnimationDriver* anim = playerAnim.get()) {
    anim->SetBool("IsPlaneJump", true);
    anim->Play("Air_FreeFalling");
  }
  SetActive(jumpButton, false);
}

void PlaneJumpSystem::OpenParachute() {
  // The key and the ground band can both ask in the same frame; the flag keeps the sound and the
  // animation from starting twice.
  if (parachuteOpened_ || hasLanded_) return;
  parachuteOpened_ = true;
  SetActive(parachuteModel, true);
  if (AudioSource* src = audioSource.get())
    if (parachuteOpenSound) src->PlayOneShot(parachuteOpenSound);
  // Replaces the free-fall drag set in Jump and lasts until Landed clears it.
  if (SceneNode* p = player.get())
    if (RigidBody* body = p->GetComponent<RigidBody>()) body->set_drag(4);
  canRotateInAir_ = true;
  if (AnimationDriver* anim = playerAnim.get()) {
    anim->SetTrigger("OpenPara");
    anim->Play("AS_Air_OpenParachute");
  }
  SetActive(openParachuteButton, false);
}

void PlaneJumpSystem::Landed() {
  if (hasLanded_) return;
  hasLanded_ = true;
  SetActive(parachuteModel, false);
  canRotateInAir_ = false;
  SceneNode* p = player.get();
  if (RigidBody* body = p ? p->GetComponent<RigidBody>() : nullptr) {
    // Neither the parachute's drag nor the remaining fall speed may carry over into walking.
    body->set_drag(0);
    body->set_velocity({});
  }
  if (ThirdPersonOrbitCam* o = orbitCam.get()) {
    // An enabled orbit camera with a player is also what MouseCapture takes as play, now that
    // hasLanded_ has ended the fall.
    o->set_enabled(true);
    o->player = p;
    // The camera rides at the rig itself: kept where the fall left it, it
    // would sit inside the character, the rig's offsets measured from there.
    if (Camera* cam = mainCam.get()) {
      cam->node().SetParent(&o->node(), false);
      cam->node().set_localPosition({});
      cam->node().set_localRotation(Quat{});
    }
  }
  if (AnimationDriver* anim = playerAnim.get()) {
    anim->set_applyRootMotion(true);
    anim->SetBool("IsPlaneJump", false);
    anim->CrossFade("JumpLanding", 0.05f);
  }
  SetActive(allControls, true);
  SetActive(openParachuteButton, false);
  UnlockCursor();
}

}  // namespace isl
