/*
 * Turns player input into running, jumping and climbing. Update probes the scenery each frame,
 * decides whether a press of the jump button means a climb or a jump, and moves the node along the
 * climb path. LocalFixedUpdate turns the body, sets the animated speed and carries out the jump.
 * The two halves meet in the jump flag, set by Update and cleared by JumpManagement on landing.
 * climb and finish bracket a climb, during which gravity, the collider and the upper animation
 * layers are off.
 */
#include "player/MoveBehaviour.hpp"

#include <cmath>

#include "platform/animation/AnimationDriver.hpp"
#include "platform/app/Application.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/input/TouchControls.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/scene/SceneNode.hpp"
#include "player/BasicBehaviour.hpp"

namespace isl {

int MoveBehaviour::ClimbForHeight(float hL) {
  // Heights are measured from the node's position: 0.8 gives 1, 1.3 gives 2 and 2.1 still gives 3.
  // At 0.4 and below, or above 2.1, there is no climb.
  if (hL > 0.4f && hL < 1.0f) return 1;
  if (hL > 1.0f && hL < 1.6f) return 2;
  if (hL > 1.6f && hL <= 2.1f) return 3;
  return 0;
}

void MoveBehaviour::Awake() {
  GenericBehaviour::Awake();
  DefineOperation("climb", [this](const OpArg&) { climb(0); });
  DefineOperation("finish", [this](const OpArg&) { finish(0); });
}

void MoveBehaviour::Start() {
  jumpBool = AnimationDriver::StringToHash("Jump");
  groundedBool = AnimationDriver::StringToHash("Grounded");
  if (!behaviourManager) behaviourManager = node().GetComponent<BasicBehaviour>();
  if (!behaviourManager) return;
  if (AnimationDriver* anim = behaviourManager->GetAnim()) anim->SetBool(groundedBool, true);
  behaviourManager->SubscribeBehaviour(*this);
  behaviourManager->RegisterDefaultBehaviour(behaviourCode);
  speedSeeker = runSpeed;
}

void MoveBehaviour::Update() {
  if (!behaviourManager) return;
  BasicBehaviour& bm = *behaviourManager;
  AnimationDriver* anim = bm.GetAnim();
  Application& a = app();
  SceneNode& self = node();
  const Vec3 pos = self.position();
  const Vec3 fwd = self.forward();
  const int32_t mask = probes::kScenery;

  // Three probes: the obstacle ahead, its top, and the floor behind it; a
  // fourth sphere looks for a free way above the top (a window or open air).
  bool ledge = false, farFloor = false, windowFree = true;
  // The first ray starts 0.2 above the feet. The second drops 2 units from a point 2 above that
  // hit and 0.2 past it, so on an upright character it finds tops roughly 0.2 to 2.2 above the
  // feet.
  if (probes::Ray(a, pos + Vec3::Up() * 0.2f, fwd, 0.6f, mask, hit0) &&
      probes::Ray(a, hit0.point + self.TransformDirection({0, 2, 0.2f}), Vec3::Down(), 2, mask,
                  hit1)) {
    ProbeHit window;
    // The sphere starts one unit in front of the edge and sweeps 3 units forward over it; any hit
    // on the way means the opening is blocked.
    windowFree = !probes::Sphere(a, hit1.point - fwd + Vec3::Up() * MinWindowHeight, 0.15f, fwd, 3,
                                 mask, window);
    // The path points follow the probes until climb() sets isClimbing, then stay fixed. Otherwise
    // the path would shift as the body moves along it.
    if (!isClimbing) {
      farFloor = probes::Ray(a, hit1.point + self.TransformDirection({0, 1, 1}), Vec3::Down(), 10,
                             mask, hit2);
      GisP = hit1.point;
      GisP2 = hit2.point;
      GisP3 = pos;
    }
    ledge = true;
  }

  TouchControls& in = a.input();
  if (in.GetButtonDown(jumpButton) && bm.IsCurrentBehaviour(behaviourCode) && !bm.IsOverriding() &&
      !(anim && anim->GetBool("Crouch")) && !jump) {
    float hL = hit1.point.y - pos.y;
    bool passable = false;
    if (ledge && farFloor) {
      float hF = hit2.point.y - pos.y;
      // The floor behind may lie at most 0.5 above the top. With the top at 1.2, a floor at 1.5
      // passes and one at 1.8 does not.
      passable = hF <= hL + 0.5f;
      if (!windowFree && passable && CantJump)
        if (AudioSource* src = self.GetComponentInChildren<AudioSource>())
          src->PlayOneShot(CantJump);
    }
    if (windowFree && passable) {
      int kind = ClimbForHeight(hL);
      if (kind != 0 && anim) {
        anim->SetInteger("climber", kind);
        YPosOnClimb = kind == 3 ? 0.7f : 0.0f;
      }
    } else {
      // Only a request: JumpManagement performs it in a physics step, and the flag blocks further
      // presses until landing.
      jump = true;
    }
  }

  if (isClimbing && anim) {
    // Withdraws the climb request now that the climb is under way.
    anim->SetInteger("climber", 0);
    float p = anim->GetFloat("pos");
    Vec3 mid = GisP - Vec3::Up() * YPosOnClimb;
    // The animated "pos" value drives two straight legs: start to ledge up to 0.5, then ledge to
    // the far floor up to 1. At 0.25 the body is halfway along the first leg, at 0.75 halfway
    // along the second.
    if (p <= 0.5f)
      self.set_position(Lerp(GisP3, mid, Clamp01(2 * p)));
    else if (p <= 1.0f)
      self.set_position(Lerp(mid, GisP2, Clamp01(2 * p - 1)));
  }

  if (in.GetButtonDown(controls::kCover) && anim) anim->SetBool("Crouch", !anim->GetBool("Crouch"));
}

void MoveBehaviour::LocalFixedUpdate() {
  if (!behaviourManager) return;
  MovementManagement(behaviourManager->GetH(), behaviourManager->GetV());
  JumpManagement();
}

void MoveBehaviour::MovementManagement(float horizontal, float vertical) {
  BasicBehaviour& bm = *behaviourManager;
  RigidBody* body = bm.GetRigidBody();
  AnimationDriver* anim = bm.GetAnim();
  if (bm.IsGrounded() && body) body->set_useGravity(true);
  // Facing is held during a climb, so turning the camera does not twist the body off the ledge.
  if (!(anim && anim->IsInTag(0, "Climb"))) Rotating(horizontal, vertical);
  speedSeeker = Clamp(speedSeeker, walkSpeed, runSpeed);
  speed = speedSeeker * vertical;
  // Sprinting replaces forward speed only; a backward stick keeps its negative, unsprinted value.
  if (bm.IsSprinting() && speed > 0) speed = sprintSpeed;
  if (anim) anim->SetFloat(speedFloat, speed, speedDampTime, app().time().deltaTime());
}

Vec3 MoveBehaviour::Rotating(float horizontal, float vertical) {
  BasicBehaviour& bm = *behaviourManager;
  Vec3 forward;
  if (bm.playerCamera) {
    forward = bm.playerCamera->forward();
    forward.y = 0;
    forward = forward.Normalized();  // zero when at most 1e-5 long
  }
  RigidBody* body = bm.GetRigidBody();
  // A camera looking straight up or down leaves no horizontal direction, so the body keeps its
  // facing instead of turning toward a zero vector.
  if (bm.IsMoving() && forward.SqrLength() > 0 && body) {
    Quat target = Quat::LookRotation(forward, Vec3::Up());
    body->MoveRotation(Slerp(body->rotation(), target, bm.turnSmoothing));
    bm.SetLastDirection(forward);
  }
  if (!(std::fabs(horizontal) > 0.9f || std::fabs(vertical) > 0.9f)) bm.Repositioning();
  return forward;
}

void MoveBehaviour::SetFriction(float f) {
  if (Collider* c = node().GetComponent<Collider>()) {
    PhysicMaterial m = c->material();
    m.dynamicFriction = f;
    m.staticFriction = f;
    c->set_material(m);
  }
}

void MoveBehaviour::JumpManagement() {
  BasicBehaviour& bm = *behaviourManager;
  RigidBody* body = bm.GetRigidBody();
  AnimationDriver* anim = bm.GetAnim();
  if (!body || !anim) return;
  const Vec3 g = probes::Gravity(app());
  bool inAir = anim->GetBool(jumpBool);
  // An ungrounded body that is still rising does not take off; the request stays pending.
  if (jump && !inAir && (bm.IsGrounded() || body->velocity().y <= 0)) {
    bm.LockTempBehaviour(behaviourCode);
    anim->SetBool(jumpBool, true);
    // No friction in the air: touching a wall must not hold the body up.
    SetFriction(0);
    // Take-off speed is the square root of 2gh. With gravity 9.81 and height 1.5 that is about 5.4
    // units per second, whatever the body's mass.
    body->AddRelativeForce(Vec3::Up() * std::sqrt(2 * std::fabs(g.y) * jumpHeight),
                           ForceMode::VelocityChange);
    JumpDirection = node().TransformDirection({bm.GetH(), 0, speed});
    Vec3 v = body->velocity();
    takeOffSpeed = std::sqrt(v.x * v.x + v.z * v.z);
    // The animation moves the character, so the body's own velocity can understate the run; the
    // larger of the two speeds is kept.
    takeOffSpeed = std::max(takeOffSpeed, std::fabs(anim->tuning.GroundSpeed(speed)));
  } else if (inAir) {
    if (!isColliding && bm.GetTempLockStatus()) {
      // The push carries the run into the air. Applied raw it would add
      // jumpIntertialForce g to every step of the flight (a fling of tens of
      // metres); it only keeps up the take-off ground speed.
      Vec3 v = body->velocity();
      Vec3 flat{v.x, 0, v.z};
      Vec3 dir = JumpDirection.Normalized();
      float along = Dot(flat, dir);
      float room = takeOffSpeed - along;
      if (dir.SqrLength() > 0 && room > 0) {
        float dt = app().time().fixedDeltaTime();
        // The push is capped by the speed still lacking. At a take-off speed of 4 with 3 left
        // along the jump direction, room is 1; a raw push of 1 x 10 x 9.81 x 0.02 = 1.96 is cut to
        // 1.
        float dv = std::min(room, JumpDirection.Length() * jumpIntertialForce * g.Length() * dt);
        body->AddForce(dir * dv, ForceMode::VelocityChange);
      }
    }
    // Falling is required as well as ground contact, because the ground test may still succeed
    // just after take-off and would end the jump at once.
    if (body->velocity().y < 0 && bm.IsGrounded()) {
      anim->SetBool(groundedBool, true);
      SetFriction(0.6f);
      jump = false;
      anim->SetBool(jumpBool, false);
      bm.UnlockTempBehaviour(behaviourCode);
    }
  }
}

void MoveBehaviour::SetUpperLayers(float weight) {
  if (!behaviourManager) return;
  // Layer 0 is left out, so the base layer that plays the climb keeps its weight.
  if (AnimationDriver* anim = behaviourManager->GetAnim())
    for (int i = 1; i <= 5 && i < anim->layerCount(); ++i) anim->SetLayerWeight(i, weight);
}

void MoveBehaviour::climb(int) {
  SetUpperLayers(0);
  if (behaviourManager)
    if (RigidBody* body = behaviourManager->GetRigidBody()) {
      body->set_useGravity(false);
      // The climb carries the body; what it had of the run must not drift it.
      body->set_velocity({});
    }
  // With the collider on, the obstacle would push back against the path Update sets.
  if (Collider* c = node().GetComponent<Collider>()) c->set_enabled(false);
  isClimbing = true;
}

void MoveBehaviour::finish(int) {
  // Stops Update from placing the body and lets the probes refresh the path points again.
  isClimbing = false;
  if (behaviourManager)
    if (RigidBody* body = behaviourManager->GetRigidBody()) {
      body->set_useGravity(true);
      body->set_velocity({});
    }
  SetUpperLayers(1);
  if (Collider* c = node().GetComponent<Collider>()) c->set_enabled(true);
}

void MoveBehaviour::OnCollisionStay(const Collision&) {
  // Any contact counts, including the floor, and it suspends the in-air push in JumpManagement.
  isColliding = true;
}

void MoveBehaviour::OnCollisionExit(const Collision&) {
  isColliding = false;
}

}  // namespace isl
