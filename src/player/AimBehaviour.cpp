/*
 * Runs the player's aiming: the pose, the camera offsets that go with it, the turn towards the
 * view and the automatic choice of a target. Update reads the buttons and starts two timed
 * routines that raise and lower the pose; since things can change while they wait, they check
 * shared flags again afterwards. `aim` says the pose is up, `Aiming` follows the aim button, and
 * `Shooting` with the countdown `tm` lets a shot raise the pose without the button. Start has to
 * find the BasicBehaviour first, as Update and the turning do nothing without it.
 */
#include "player/AimBehaviour.hpp"

#include <algorithm>
#include <cmath>

#include "platform/animation/AnimationDriver.hpp"
#include "platform/app/Application.hpp"
#include "platform/input/TouchControls.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/SceneNode.hpp"
#include "platform/ui/Gui.hpp"
#include "player/AutoAimTarget.hpp"
#include "player/BasicBehaviour.hpp"
#include "player/ThirdPersonOrbitCam.hpp"

namespace isl {

namespace {
constexpr int kAimLayer = 2;
}  // namespace

void AimBehaviour::Start() {
  aimBool = AnimationDriver::StringToHash("Aim");
  cornerBool = AnimationDriver::StringToHash("Corner");
  if (!behaviourManager) behaviourManager = node().GetComponent<BasicBehaviour>();
  // The bots' group may be built after the player.
  if (!Enemys) Enemys = app().Find("Enemys");
  AnimationDriver* anim = behaviourManager ? behaviourManager->GetAnim() : nullptr;
  if (!anim) return;
  // These angles are read once, and Rotating multiplies them as hips' parent, hips, spine to set
  // the spine at a corner. A missing bone leaves its field as it was.
  if (SceneNode* hips = anim->GetBoneTransform(HumanBone::Hips)) {
    initialHipsRotation = hips->localEulerAngles();
    if (hips->parent()) initialRootRotation = hips->parent()->localEulerAngles();
  }
  if (SceneNode* spine = anim->GetBoneTransform(HumanBone::Spine))
    initialSpineRotation = spine->localEulerAngles();
}

// Each shot restarts the countdown, so a burst keeps the pose up until 50 fixed updates after its
// last shot.
void AimBehaviour::Shoot() {
  Shooting = true;
  tm = 50;
}

void AimBehaviour::FixedUpdate() {
  // Stops at 0 and stays there until Update handles it; a negative value is left alone and means
  // no countdown is running.
  if (tm > 0) --tm;
}

void AimBehaviour::Update() {
  if (!behaviourManager) return;
  AnimationDriver* anim = behaviourManager->GetAnim();
  TouchControls& in = app().input();
  const bool down = in.GetButtonDown(aimButton), up = in.GetButtonUp(aimButton);
  if (down) Aiming = true;
  if (up)
    Aiming = false;
  else if (Aiming && Shooting)
    Shooting = false;  // shots while aiming do not run the hip-fire timer
  peekCorner = anim && anim->GetBool(cornerBool);
  if (anim) anim->SetLayerWeight(kAimLayer, in.GetButton(aimButton) ? 1.0f : 0.0f);

  // Set when the pose is up, the only time it can be lowered below.
  bool manage = false;
  if (down || Shooting) {
    if (!aim) {
      // Cleared so that one shot starts one routine; tm runs on and brings the pose down later.
      Shooting = false;
      StartRoutine(ToggleAimOn());
    } else {
      manage = true;
    }
  } else if (aim) {
    manage = true;
  }
  if (manage && (up || tm == 0)) {
    // Parks the countdown below zero, so its end is handled once and not in every following frame.
    tm = -10;
    // The shots are spent: a pending one must not raise the pose again.
    Shooting = false;
    // If the countdown ends while the aim button is held, the pose stays.
    if (!Aiming) StartRoutine(ToggleAimOff());
  }
  canSprint = !aim;
  if (aim && in.GetButton(shoulderButton) && !peekCorner) {
    aimCamOffset.x = -aimCamOffset.x;
    aimPivotOffset.x = -aimPivotOffset.x;
  }
  if (anim) anim->SetBool(aimBool, aim);
}

// Raises the pose first and takes the override 0.1 s later. The manager is checked again after
// each wait because it may have gone in the meantime.
TimedRoutine AimBehaviour::ToggleAimOn() {
  co_await WaitForSeconds(0.05f);
  if (!behaviourManager) co_return;
  BasicBehaviour& bm = *behaviourManager;
  if (bm.GetTempLockStatus(behaviourCode)) co_return;
  // Setting aim is enough here: the waiting ToggleAimOff sees it at its next check and stops
  // before revoking the override.
  if (bm.IsOverriding(this)) {
    // Pressed again while the pose was falling: keep the override it still has.
    if (offPending > 0 && Aiming) aim = true;
    co_return;
  }
  aim = true;
  // At a corner the sideways input picks the shoulder, otherwise it is the positive side. Taking
  // the absolute value first undoes an earlier swap: an offset of -0.4 with side 1 becomes 0.4.
  float side = peekCorner ? (bm.GetH() >= 0 ? 1.0f : -1.0f) : 1.0f;
  aimCamOffset.x = side * std::fabs(aimCamOffset.x);
  aimPivotOffset.x = side * std::fabs(aimPivotOffset.x);
  co_await WaitForSeconds(0.1f);
  if (!behaviourManager) co_return;
  if (AnimationDriver* anim = behaviourManager->GetAnim()) anim->SetFloat(speedFloat, 0);
  behaviourManager->OverrideWithBehaviour(*this);
}

TimedRoutine AimBehaviour::ToggleAimOff() {
  // aim falls at once, so Update lowers the animation right away; the camera follows after 0.3 s
  // and the override after another 0.05 s. offPending is a count because several of these routines
  // can overlap, and each path out lowers it once.
  aim = false;
  ++offPending;
  co_await WaitForSeconds(0.3f);
  // A new press in the meantime took the pose back: leave camera and override.
  if (aim || !behaviourManager) {
    --offPending;
    co_return;
  }
  if (ThirdPersonOrbitCam* cam = behaviourManager->GetCamScript()) {
    cam->ResetTargetOffsets();
    cam->ResetMaxVerticalAngle();
  }
  co_await WaitForSeconds(0.05f);
  --offPending;
  if (aim || !behaviourManager) co_return;
  behaviourManager->RevokeOverridingBehaviour(*this);
}

// The camera moves to its aiming offsets only while the button holds the pose; a pose raised by a
// shot leaves it in place. The automatic aim below runs in either case.
void AimBehaviour::LocalFixedUpdate() {
  if (aim && Aiming && behaviourManager)
    if (ThirdPersonOrbitCam* cam = behaviourManager->GetCamScript())
      cam->SetTargetOffsets(aimPivotOffset, aimCamOffset);
  AutoAimSet();
}

// Picks the target nearest to the player among those in a box ahead of the camera, or nullptr if
// there is none.
SceneNode* AimBehaviour::AutoAimChoice() const {
  if (!Enemys) return nullptr;
  Camera* main = Camera::main(app());
  if (!main) return nullptr;
  const SceneNode& camNode = main->node();
  const Vec3 me = node().position();
  struct Candidate {
    SceneNode* bot;
    float distance;
  };
  Candidate list[kMaxCandidates];
  int count = 0;
  for (Behaviour* b : Enemys->GetComponentsInChildren<Behaviour>()) {
    if (count == kMaxCandidates) break;  // the list is full: later bots wait their turn
    auto* target = dynamic_cast<AutoAimTarget*>(b);
    if (!target || !b->isActiveAndEnabled()) continue;
    SceneNode& bot = b->node();
    // The box is in the camera's own axes: a bot at (2, 0, 10) is inside, one at (3, 0, 10) is
    // not, and one behind has z at or below 0.
    Vec3 p = camNode.InverseTransformPoint(bot.position());
    if (p.y < -3 || p.y > 1 || p.z <= 0 || p.x <= -3 || p.x >= 3) continue;
    float d = Distance(bot.position(), me);
    // Health of exactly 0 still passes; only negative health rules a bot out.
    if (d > autoAimDistance || target->AimHealth() < 0) continue;
    list[count++] = {&bot, d};
  }
  if (count == 0) return nullptr;
  int best = 0;
  for (int i = 1; i < count; ++i)
    if (list[i].distance < list[best].distance) best = i;  // ties: the first in order stays
  return list[best].bot;
}

void AimBehaviour::AutoAimSet() {
  SceneNode* bot = AutoAimChoice();
  if (!bot) return;
  Camera* main = Camera::main(app());
  // The main camera rides on the orbit camera's node (or carries it).
  ThirdPersonOrbitCam* orbit = nullptr;
  if (main) orbit = main->node().GetComponentInParent<ThirdPersonOrbitCam>();
  if (main && !orbit) orbit = main->node().GetComponentInChildren<ThirdPersonOrbitCam>();
  if (!orbit) return;
  // Without a head to aim at, the bot's own position is used.
  SceneNode* head = nullptr;
  for (Behaviour* b : bot->GetComponents<Behaviour>())
    if (auto* t = dynamic_cast<AutoAimTarget*>(b)) head = t->AimHead();
  orbit->setAim((head ? head : bot)->position());
}

void AimBehaviour::LocalLateUpdate() {
  Rotating();
}

void AimBehaviour::Rotating() {
  if (!behaviourManager) return;
  BasicBehaviour& bm = *behaviourManager;
  ThirdPersonOrbitCam* cam = bm.GetCamScript();
  if (!cam || !bm.playerCamera) return;
  Vec3 forward = bm.playerCamera->forward();
  forward.y = 0;
  forward = forward.Normalized();
  // Only the camera's horizontal angle is used, so the body stays upright when the view tilts.
  Quat target = Quat::Euler(0, cam->GetH(), 0);
  Quat rot = node().rotation();
  float angle = Angle(rot, target);
  if (peekCorner) {
    // At a corner the body faces against the last direction while the spine alone turns to the
    // view. A direction close to zero is skipped, as it gives LookRotation nothing to face.
    Vec3 away = -bm.GetLastDirection();
    if (away.SqrLength() > 1e-10f) node().set_rotation(Quat::LookRotation(away, Vec3::Up()));
    if (AnimationDriver* anim = bm.GetAnim())
      if (SceneNode* spine = anim->GetBoneTransform(HumanBone::Spine))
        spine->set_rotation(target * Quat::Euler(initialRootRotation) *
                            Quat::Euler(initialHipsRotation) * Quat::Euler(initialSpineRotation));
  } else {
    bm.SetLastDirection(forward);
    // The share of the turn made this frame grows with the angle left, so wide gaps close fast and
    // the end is gentle.
    node().set_rotation(Slerp(rot, target, angle * aimTurnSmoothing * app().time().deltaTime()));
  }
}

void AimBehaviour::OnGUI() {
  // Drawn over every canvas: hidden while a panel has stopped the game.
  if (!crosshair || app().time().timeScale() == 0) return;
  // An empty reference counts as a panel that is not showing.
  for (const Ref<SceneNode>& p : coveringPanels)
    if (p && p->activeInHierarchy()) return;
  Gui::DrawTexture(app(), Gui::CenteredRect(app(), *crosshair, DotSize), crosshair);
}

}  // namespace isl
