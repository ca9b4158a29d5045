/*
 * Turns stick input into animation parameters, sprint state and a ground result each frame, and
 * passes the physics step and late update on to other behaviours. Dispatch makes that choice from
 * shared state: the current behaviour code, the list of overriders and the lock code, where 0
 * means unlocked. Behaviours must subscribe and override after Awake, because Awake empties both
 * lists. Input is read in Update and kept in h, v and sprint, so the queries answer from the
 * latest frame.
 */
#include "player/BasicBehaviour.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/animation/AnimationDriver.hpp"
#include "platform/app/Application.hpp"
#include "platform/input/TouchControls.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/scene/SceneNode.hpp"
#include "player/CharacterProbes.hpp"
#include "player/GenericBehaviour.hpp"
#include "player/ThirdPersonOrbitCam.hpp"

namespace isl {

// Copies wiring and tuning only. Codes, lock, input and behaviour lists start at their defaults,
// and Awake looks up the components for the copy's own node.
BasicBehaviour::BasicBehaviour(const BasicBehaviour& o)
    : Behaviour(o),
      playerCamera(o.playerCamera),
      turnSmoothing(o.turnSmoothing),
      sprintFOV(o.sprintFOV),
      sprintButton(o.sprintButton) {}

ThirdPersonOrbitCam* BasicBehaviour::GetCamScript() const {
  return camScript.get();
}
RigidBody* BasicBehaviour::GetRigidBody() const {
  return rBody.get();
}
AnimationDriver* BasicBehaviour::GetAnim() const {
  return anim.get();
}

void BasicBehaviour::Awake() {
  behaviours.clear();
  overridingBehaviours.clear();
  anim = node().GetComponent<AnimationDriver>();
  if (!anim) anim = node().GetComponentInChildren<AnimationDriver>(true);
  rBody = node().GetComponent<RigidBody>();
  if (playerCamera) camScript = playerCamera->GetComponent<ThirdPersonOrbitCam>();
  hFloat = AnimationDriver::StringToHash("H");
  vFloat = AnimationDriver::StringToHash("V");
  groundedBool = AnimationDriver::StringToHash("Grounded");
  // Measured once; the x extent later serves as the radius of the ground sphere in IsGrounded.
  if (Collider* c = node().GetComponent<Collider>()) colExtents = c->bounds().extents;
}

// A behaviour subscribed twice is called twice by Dispatch in the same step.
void BasicBehaviour::SubscribeBehaviour(GenericBehaviour& behaviour) {
  behaviours.emplace_back(&behaviour);
}

// Also takes over as current at once, whatever was current before, so the last default registered
// wins.
void BasicBehaviour::RegisterDefaultBehaviour(int behaviourCode) {
  defaultBehaviour = behaviourCode;
  currentBehaviour = behaviourCode;
}

// With default 5 and current 7, a request for 9 is ignored; it succeeds only after
// UnregisterBehaviour(7) has brought 5 back.
void BasicBehaviour::RegisterBehaviour(int behaviourCode) {
  if (currentBehaviour == defaultBehaviour) currentBehaviour = behaviourCode;
}

void BasicBehaviour::UnregisterBehaviour(int behaviourCode) {
  if (currentBehaviour == behaviourCode) currentBehaviour = defaultBehaviour;
}

bool BasicBehaviour::OverrideWithBehaviour(GenericBehaviour& behaviour) {
  if (IsOverriding(&behaviour)) return false;
  // Only the first overrider triggers OnOverride on the current behaviour; later ones join
  // silently. The call comes before the list grows, so IsOverriding() is still false inside it.
  if (overridingBehaviours.empty()) {
    for (const Ref<GenericBehaviour>& b : behaviours) {
      if (b && b->isActiveAndEnabled() && b->GetBehaviourCode() == currentBehaviour) {
        b->OnOverride();
        break;
      }
    }
  }
  overridingBehaviours.emplace_back(&behaviour);
  return true;
}

// The current behaviour is not told when the last overrider leaves; it simply gets the next
// dispatch again.
bool BasicBehaviour::RevokeOverridingBehaviour(GenericBehaviour& behaviour) {
  auto it = std::find_if(overridingBehaviours.begin(), overridingBehaviours.end(),
                         [&](const Ref<GenericBehaviour>& r) { return r.raw() == &behaviour; });
  if (it == overridingBehaviours.end()) return false;
  overridingBehaviours.erase(it);
  return true;
}

bool BasicBehaviour::IsOverriding(const GenericBehaviour* behaviour) const {
  // A destroyed behaviour no longer overrides anything.
  if (!behaviour) {
    for (const Ref<GenericBehaviour>& r : overridingBehaviours)
      if (r) return true;
    return false;
  }
  for (const Ref<GenericBehaviour>& r : overridingBehaviours)
    if (r && r.get() == behaviour) return true;
  return false;
}

// With the lock held by 7, asking with 7 gives false, while asking with 9 or the default 0 gives
// true.
bool BasicBehaviour::GetTempLockStatus(int behaviourCodeIgnoreSelf) const {
  return behaviourLocked != 0 && behaviourLocked != behaviourCodeIgnoreSelf;
}

// The lock is not counted: however often its holder takes it, one unlock releases it.
void BasicBehaviour::LockTempBehaviour(int behaviourCode) {
  if (behaviourLocked == 0) behaviourLocked = behaviourCode;
}

void BasicBehaviour::UnlockTempBehaviour(int behaviourCode) {
  if (behaviourLocked == behaviourCode) behaviourLocked = 0;
}

bool BasicBehaviour::IsSprinting() const {
  return sprint && IsMoving() && CanSprint();
}

// Asks subscribed behaviours whether or not they are current or enabled, so an idle one can forbid
// sprinting too.
bool BasicBehaviour::CanSprint() const {
  for (const Ref<GenericBehaviour>& b : behaviours)
    if (b && !b->AllowSprint()) return false;
  for (const Ref<GenericBehaviour>& b : overridingBehaviours)
    if (b && !b->AllowSprint()) return false;
  return true;
}

void BasicBehaviour::Repositioning() {
  if (lastDirection.SqrLength() < 1e-10f || !rBody) return;
  // Flattened so the body stays upright, and stored that way. The length is tested again because a
  // purely vertical heading leaves no direction to look along.
  lastDirection.y = 0;
  if (lastDirection.SqrLength() < 1e-10f) return;
  Quat target = Quat::LookRotation(lastDirection, Vec3::Up());
  // A fraction of the remaining angle per step: at 0.06, a body 90 degrees off is asked to turn
  // 5.4 degrees first, then less each time.
  rBody->MoveRotation(Slerp(rBody->rotation(), target, turnSmoothing));
}

bool BasicBehaviour::IsGrounded() {
  const int32_t mask = probes::kAllButIgnoreRaycast;
  Vec3 pos = node().position();
  ProbeHit hit;
  if (probes::Ray(app(), pos, Vec3::Down(), 6, mask, hit) && anim) {
    // "GHeight" freezes while falling close to the ground until landing, so
    // the landing blend does not restart on every small bounce.
    bool falling = anim->IsInState(0, "Fall");
    // isGround still holds the previous call's result here, since the sphere test below has not
    // run yet.
    if (!(falling && hit.distance < 5 && !isGround)) anim->SetFloat("GHeight", hit.distance);
  }
  float r = colExtents.x;
  ProbeHit ground;
  // The sphere starts with its centre 2r above the node and travels r + 0.6, so its underside ends
  // 0.6 below the node. With r = 0.3 the centre goes from 0.6 down to -0.3.
  isGround =
      probes::Sphere(app(), pos + Vec3::Up() * (2 * r), r, Vec3::Down(), r + 0.6f, mask, ground);
  return isGround;
}

void BasicBehaviour::Update() {
  TouchControls& in = app().input();
  h = in.GetAxis(controls::kHorizontal);
  v = in.GetAxis(controls::kVertical);
  if (anim) {
    anim->SetFloat(hFloat, h);
    anim->SetFloat(vFloat, v);
  }
  sprint = in.GetButton(sprintButton);
  // Needs h, v and sprint from this frame, hence after the reads above. changedFOV makes the reset
  // happen once when a sprint ends, so a field of view set by others is not overwritten every
  // frame.
  if (IsSprinting()) {
    changedFOV = true;
    if (camScript) camScript->SetFOV(sprintFOV);
  } else if (changedFOV) {
    if (camScript) camScript->ResetFOV();
    changedFOV = false;
  }
  bool grounded = IsGrounded();
  if (anim) anim->SetBool(groundedBool, grounded);
}

// The order of the tests is the priority: a crouching character that leaves the ground reports
// "air". Without an animation driver only "walk" and "idle" are possible.
std::string BasicBehaviour::StateName() const {
  if (!anim) return IsMoving() ? "walk" : "idle";
  if (anim->IsInTag(0, "Climb")) return "climb";
  if (anim->GetBool("Jump") || !anim->GetBool(groundedBool)) return "air";
  if (anim->GetBool("Aim")) return "aim";
  if (anim->GetBool("Crouch")) return "crouch";
  if (IsSprinting()) return "sprint";
  if (!IsMoving()) return "idle";
  // By how fast the legs carry the body: halfway between walk and run speed.
  const LocomotionTuning& t = anim->tuning;
  return anim->rootVelocity().Length() > 0.5f * (t.walkSpeed + t.runSpeed) ? "run" : "walk";
}

void BasicBehaviour::WriteTrace(nlohmann::json& line) const {
  // Rounds to three decimals, so 1.23456 is written as 1.235.
  auto r3 = [](float f) { return std::round(f * 1000.0) / 1000.0; };
  Vec3 p = node().position();
  nlohmann::json& j = line["player"];
  j["x"] = r3(p.x);
  j["y"] = r3(p.y);
  j["z"] = r3(p.z);
  j["yaw"] = r3(node().eulerAngles().y);
  j["state"] = StateName();
}

// Runs the call on enabled behaviours with the current code, or on the overriders if there are
// some and no lock is held. Returns true only when a current behaviour ran; calls to overriders do
// not count.
template <class F>
bool BasicBehaviour::Dispatch(F&& call) {
  bool called = false;
  if (behaviourLocked > 0 || overridingBehaviours.empty()) {
    // Copy: a behaviour may subscribe another while it runs.
    std::vector<Ref<GenericBehaviour>> list = behaviours;
    for (const Ref<GenericBehaviour>& b : list) {
      // The current code is read afresh for each entry, so a behaviour that changes it affects
      // which later entries match.
      if (b && b->isActiveAndEnabled() && b->GetBehaviourCode() == currentBehaviour) {
        call(*b);
        called = true;
      }
    }
  } else {
    // Copied so that an overrider can revoke itself during its call without breaking the loop.
    std::vector<Ref<GenericBehaviour>> list = overridingBehaviours;
    for (const Ref<GenericBehaviour>& b : list)
      if (b) call(*b);
  }
  return called;
}

void BasicBehaviour::FixedUpdate() {
  bool called = Dispatch([](GenericBehaviour& b) { b.LocalFixedUpdate(); });
  // Dispatch also returns false when overriders ran, so the list is checked too. With nobody in
  // charge, gravity is switched back on in case a behaviour had turned it off.
  if (!called && overridingBehaviours.empty()) {
    if (rBody) rBody->set_useGravity(true);
    Repositioning();
  }
}

void BasicBehaviour::LateUpdate() {
  Dispatch([](GenericBehaviour& b) { b.LocalLateUpdate(); });
}

}  // namespace isl
