/*
 * Drives a character through a fixed table of timed phases by setting animation parameters. Enter
 * sets what holds for a whole phase, Update advances the clock and handles what changes within it,
 * and LateUpdate moves the camera and aims the bot. The player's actor alone moves the camera and
 * can end a headless run, while the bot's alone uses the solvers. Start has to run first, since it
 * finds the driver and enters phase 0.
 */
#include "content/AnimDemoActor.hpp"

#include "platform/animation/AimSolver.hpp"
#include "platform/animation/AnimationDriver.hpp"
#include "platform/animation/LookAtSolver.hpp"
#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"

namespace isl::content {

namespace {

enum class Act { Idle, Walk, Run, Sprint, Aim, Shoot, Reload, Crouch, Heal, LookAround, Dance };

struct Phase {
  const char* name;
  Act act;
  float seconds;
};

// Both tables share their first seven phases, 15.5 seconds in all, so the two characters aim and
// shoot at the same time. The player's table lasts 23 seconds and the bot's 24, which shifts them
// apart by about a second with each repetition.
constexpr Phase kPlayer[] = {{"stands", Act::Idle, 1.5f},    {"walks", Act::Walk, 3},
                             {"runs", Act::Run, 3},          {"sprints", Act::Sprint, 2},
                             {"aims", Act::Aim, 2},          {"shoots", Act::Shoot, 1.5f},
                             {"reloads", Act::Reload, 2.5f}, {"crouches", Act::Crouch, 3},
                             {"heals", Act::Heal, 3.5f},     {"stands", Act::Idle, 1}};
constexpr Phase kBot[] = {{"stands", Act::Idle, 1.5f},    {"walks", Act::Walk, 3},
                          {"runs", Act::Run, 3},          {"sprints", Act::Sprint, 2},
                          {"aims", Act::Aim, 2},          {"shoots", Act::Shoot, 1.5f},
                          {"reloads", Act::Reload, 2.5f}, {"looks around", Act::LookAround, 3.5f},
                          {"dances", Act::Dance, 5}};

// Takes the length from the array type, which is lost once a table is held as a plain pointer.
template <size_t N>
constexpr int Count(const Phase (&)[N]) {
  return static_cast<int>(N);
}

}  // namespace

void AnimDemoActor::Awake() {
  // What the animations call back: the reload's end, the aid kit's use.
  DefineOperation("EndReloadWeapon", [this] {
    if (anim_) anim_->SetBool("Reload", false);
    Log::Message("anim-demo: " + node().name() + " finished reloading");
    if (isBot && anim_) anim_->SetTrigger("ChangeWeapon");
  });
  DefineOperation("addHealth",
                  [this] { Log::Message("anim-demo: " + node().name() + " used an aid kit"); });
}

void AnimDemoActor::Start() {
  anim_ = node().GetComponent<AnimationDriver>();
  aim_ = node().GetComponentInChildren<AimSolver>(true);
  look_ = node().GetComponent<LookAtSolver>();
  // After this look_ is never null, and LateUpdate relies on that; aim_ may still be missing.
  if (!look_) look_ = &node().AddComponent<LookAtSolver>();
  look_->set_enabled(false);
  if (aim_) aim_->set_enabled(false);
  if (anim_) anim_->set_applyRootMotion(true);
  Enter(0);
}

const char* AnimDemoActor::phaseName() const {
  const Phase* t = isBot ? kBot : kPlayer;
  int n = isBot ? Count(kBot) : Count(kPlayer);
  // Before Start the phase is -1, which gives an empty name.
  return phase_ >= 0 && phase_ < n ? t[phase_].name : "";
}

void AnimDemoActor::Enter(int p) {
  const Phase* t = isBot ? kBot : kPlayer;
  int n = isBot ? Count(kBot) : Count(kPlayer);
  if (p >= n) {
    Log::Message("anim-demo: " + node().name() + " is done");
    if (!isBot && app().config().headless) {
      // Returning here leaves phase_ on the last valid entry, so the index past the end is never
      // used.
      app().Quit();
      return;
    }
    p = 0;
    ++loops_;
  }
  phase_ = p;
  phaseTime_ = 0;
  shotTimer_ = 0;
  if (!anim_) return;
  Act act = t[p].act;
  AnimationDriver& a = *anim_;
  // The bot carries its weapon in every phase but the dance, the player only while aiming,
  // shooting or reloading.
  bool armed =
      act == Act::Aim || act == Act::Shoot || act == Act::Reload || (isBot && act != Act::Dance);
  a.SetInteger("Weapon", armed ? 2 : 0);
  a.SetBool("Aim", act == Act::Aim || act == Act::Shoot);
  a.SetBool("Crouch", act == Act::Crouch);
  a.SetBool("Reload", act == Act::Reload);
  float speed = act == Act::Walk     ? 0.5f
                : act == Act::Run    ? 1.0f
                : act == Act::Sprint ? 2.0f
                : act == Act::Crouch ? 0.6f
                                     : 0.0f;
  a.SetFloat("Speed", speed);
  // V stops at 1 while Speed goes on to 2, so a sprint differs from a run only in Speed.
  a.SetFloat("V", std::min(1.0f, speed));
  a.SetFloat("H", 0);
  if (!isBot) a.SetLayerWeight(2, act == Act::Aim || act == Act::Shoot ? 1.0f : 0.0f);
  if (act == Act::Heal) a.SetTrigger("heal");
  if (act == Act::LookAround) a.SetInteger("look", 1);
  if (act == Act::Dance) a.CrossFade("Dance", 0.1f, 0);
  // The dance was entered by a crossfade rather than a parameter, so it is also left by one when
  // the timeline starts over.
  if (act != Act::Dance && a.IsInState(0, "Dance")) a.CrossFade("Locomotion", 0.1f, 0);
  Log::Message("anim-demo: " + node().name() + " " + t[p].name);
}

void AnimDemoActor::Update() {
  if (!anim_) return;
  const Phase* t = isBot ? kBot : kPlayer;
  float dt = app().time().deltaTime();
  phaseTime_ += dt;
  // Enter changes phase_, so the act is read only afterwards. Time beyond the phase's end is
  // dropped, not carried over.
  if (phaseTime_ >= t[phase_].seconds) {
    Enter(phase_ + 1);
    if (phase_ < 0) return;
  }
  Act act = t[phase_].act;
  AnimationDriver& a = *anim_;
  // Walk in circles so the characters stay in view.
  float ground = std::fabs(a.rootVelocity().Length());
  // Speed divided by radius is the turn rate in radians: 1.5 units per second on a radius of 5
  // gives 0.3, about 17 degrees per second. The radius must not be 0. Aiming phases are left out
  // because they turn towards the opponent instead.
  if (ground > 0.1f && act != Act::Aim && act != Act::Shoot)
    node().Rotate({0, ground / circleRadius * kRad2Deg * dt, 0});
  if (act == Act::Aim || act == Act::Shoot) {
    // Face the opponent and side-step while aiming.
    if (opponent) {
      Vec3 to = opponent->position() - node().position();
      to.y = 0;
      // Almost on top of each other there is no direction to face, so the rotation stays.
      if (to.SqrLength() > 1e-4f)
        node().set_rotation(Slerp(node().rotation(), Quat::LookRotation(to), 4 * dt));
    }
    // The side-step swings between -0.5 and 0.5, with a full swing taking about 3.1 seconds.
    a.SetFloat("H", act == Act::Aim ? 0.5f * std::sin(phaseTime_ * 2) : 0.0f);
  }
  if (act == Act::Shoot) {
    shotTimer_ -= dt;
    // Enter zeroes the timer, so the first shot comes at once and the next ones at least 0.15
    // seconds apart.
    if (shotTimer_ <= 0) {
      shotTimer_ = 0.15f;
      if (!isBot) a.SetTrigger("Shooting");
    }
  }
  // The value 1 asks for the look around, 2 records that its state was reached, and 0 follows once
  // that state has been left. Without the middle step, the wait before the state begins would pass
  // for its end.
  if (act == Act::LookAround && a.IsInState(0, "Looking Around")) a.SetInteger("look", 2);
  if (act == Act::LookAround && a.GetInteger("look") == 2 && !a.IsInState(0, "Looking Around"))
    a.SetInteger("look", 0);
}

void AnimDemoActor::LateUpdate() {
  // The player's actor keeps the camera on both characters.
  if (!isBot && opponent) {
    if (SceneNode* cam = app().activeScene().Find("Main Camera")) {
      Vec3 mid = (node().position() + opponent->position()) * 0.5f;
      Vec3 want = mid + Vec3{0, 2.0f, -6.5f};
      // A frame of 0.02 seconds covers 4 percent of the way; the clamp keeps a frame longer than
      // half a second from overshooting.
      float k = Clamp01(app().time().deltaTime() * 2);
      cam->set_position(Lerp(cam->position(), want, k));
      cam->LookAt(mid + Vec3{0, 0.9f, 0});
    }
  }
  // The bot points its upper body and head at the player while it aims, as
  // its controller does: solvers kept disabled, solved by hand.
  if (!isBot || !anim_ || !opponent) return;
  // This height above the opponent's node serves only when no head bone is found.
  Vec3 target = opponent->position() + Vec3{0, 1.55f, 0};
  if (AnimationDriver* od = opponent->GetComponent<AnimationDriver>())
    if (SceneNode* head = od->GetBoneTransform(HumanBone::Head)) target = head->position();
  if (anim_->GetBool("Aim") && anim_->IsInTag(2, "Shooting") && aim_) {
    aim_->SetTarget(target);
    aim_->Solve();
    look_->Solve();
    // The weight closes a share of its gap to 1 after each solve: at 0.02 seconds per frame it
    // goes 0, 0.2, 0.36. The aim therefore fades in rather than snapping.
    aim_->weight += (1 - aim_->weight) * Clamp01(app().time().deltaTime() * 10);
    look_->SetWeight(1);
    look_->SetTarget(target);
  } else if (aim_) {
    // Back to 0, so that the next aim fades in from the start.
    aim_->weight = 0;
  }
}

}  // namespace isl::content
