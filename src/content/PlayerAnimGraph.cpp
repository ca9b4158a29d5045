/*
 * Describes the player's animation as data: a full-body base layer for moving, jumping, dropping,
 * climbing and dying, and five upper-body layers for weapon handling laid over it. PlayerAnimGraph
 * declares the parameters, then has BaseLayer and UpperLayers add states whose transitions test
 * them. States and parameters are linked by name only, so a renamed one must be changed wherever
 * its string appears. The graph is built once and shared as const, while movement speeds are
 * handed out separately by PlayerLocomotion.
 */
#include "content/AnimGraphs.hpp"
#include "content/HumanPoses.hpp"

namespace isl::content {

namespace {

// Transitions name states that are added further down, so targets are plain names here. Each
// StateDef reference is filled in before the next AddState call; keep it that way, as adding a
// state may move the earlier ones.
void BaseLayer(AnimationGraph& g) {
  LayerDef& l = g.AddLayer("Base Layer");
  l.anyState.push_back(Go("Death", {IfTrue("Die")}, 0.1f));

  StateDef& loco = AddState(l, "Locomotion", HumanPose("Locomotion"), 1);
  loco.motion = RootMotionKind::Locomotion;
  // Fall needs both conditions, so small steps do not trigger it: ungrounded with GHeight at 0.4
  // stays in Locomotion. The climber values 1, 2 and 3 pick the low, middle and high climb.
  loco.transitions = {
      Go("Air_FreeFalling", {IfTrue("IsPlaneJump")}, 0.05f),
      Go("Climb_Low", {Equals("climber", 1)}, 0.03f),
      Go("Climb_Mid", {Equals("climber", 2)}, 0.03f),
      Go("Climb_High", {Equals("climber", 3)}, 0.03f),
      Go("Jump", {IfTrue("Jump")}, 0.03f),
      Go("Fall", {IfFalse("Grounded"), Greater("GHeight", 0.6f)}, 0.05f),
      Go("Healing", {IfTrue("heal")}, 0.05f),
      Go("CrouchLoco", {IfTrue("Crouch")}, 0.06f),
  };

  StateDef& crouch = AddState(l, "CrouchLoco", HumanPose("CrouchLocomotion"), 1);
  crouch.motion = RootMotionKind::CrouchLocomotion;
  // Crouching has no way straight into a jump, a climb or the plane drop; Crouch must be cleared
  // first, which leads through Locomotion.
  crouch.transitions = {
      Go("Fall", {IfFalse("Grounded"), Greater("GHeight", 0.6f)}, 0.05f),
      Go("Healing", {IfTrue("heal")}, 0.05f),
      Go("Locomotion", {IfFalse("Crouch")}, 0.06f),
  };

  StateDef& jump = AddState(l, "Jump", HumanPose("Jump"), 0.6f, false);
  jump.motion = RootMotionKind::None;
  // Clearing Jump ends the jump early, whether or not the clip is over. If the clip runs out in
  // the air, Fall takes over.
  jump.transitions = {
      Go("Locomotion", {IfFalse("Jump")}, 0.15f),
      GoAt("Fall", 1.0f, {IfFalse("Grounded")}, 0.2f),
  };

  StateDef& fall = AddState(l, "Fall", HumanPose("Fall"), 1.2f);
  fall.motion = RootMotionKind::None;
  // Jump must be cleared as well as Grounded set, or the figure stays in Fall on the ground.
  fall.transitions = {Go("JumpLanding", {IfTrue("Grounded"), IfFalse("Jump")}, 0.05f)};

  StateDef& land = AddState(l, "JumpLanding", HumanPose("Landing"), 0.5f, false);
  land.transitions = {GoAt("Locomotion", 0.7f, {}, 0.3f)};

  StateDef& freeFall = AddState(l, "Air_FreeFalling", HumanPose("FreeFall"), 2.5f);
  freeFall.motion = RootMotionKind::None;
  // IsPlaneJump has to stay set for the whole drop, under the parachute too. Clearing it starts
  // the landing from either state, and Grounded plays no part.
  freeFall.transitions = {
      Go("AS_Air_OpenParachute", {IfTrue("OpenPara")}, 0.1f),
      Go("JumpLanding", {IfFalse("IsPlaneJump")}, 0.05f),
  };

  StateDef& para = AddState(l, "AS_Air_OpenParachute", HumanPose("Parachute"), 3);
  para.motion = RootMotionKind::None;
  para.transitions = {Go("JumpLanding", {IfFalse("IsPlaneJump")}, 0.05f)};

  // The aid kit is used part way through the animation.
  StateDef& heal = AddState(l, "Healing", HumanPose("Heal"), 3, false);
  heal.events = {{0.6f, "addHealth"}};
  // Healing ends in Locomotion even when it began crouched; if Crouch is still set, the crouch
  // state follows from there.
  heal.transitions = {GoAt("Locomotion", 1.0f, {}, 0.1f)};

  // Climbs: `climb` hands the body to the climb, "pos" carries it over the
  // obstacle from 0 to 1, `finish` gives it back.
  struct Climb {
    const char* name;
    PoseRef pose;
    float length;
  };
  // The three climbs differ only in name, pose and length. The names must match the targets in
  // Locomotion's transitions.
  for (Climb c : {Climb{"Climb_Low", HumanPose("ClimbLow"), 1.1f},
                  Climb{"Climb_Mid", HumanPose("ClimbMid"), 1.4f},
                  Climb{"Climb_High", HumanPose("ClimbHigh"), 1.9f}}) {
    StateDef& s = AddState(l, c.name, c.pose, c.length, false);
    s.tag = "Climb";
    s.motion = RootMotionKind::None;
    // The events enclose the curve below, so the body is handed over before "pos" starts to rise
    // and given back after it reaches 1. For the middle climb of length 1.4 that is climb at
    // 0.042, the rise from 0.07 to 1.26, and finish at 1.33.
    s.events = {{0.03f, "climb", true, 0}, {0.95f, "finish", true, 0}};
    s.curves = {{"pos", {{0.05f, 0.0f}, {0.9f, 1.0f}}}};
    s.transitions = {GoAt("Locomotion", 1.0f, {}, 0.1f)};
  }

  // No transition leads out of Death, so this is an end state.
  AddState(l, "Death", HumanPose("DeathBackward"), 1.6f, false);
}

// The order of the AddLayer calls gives the layers their numbers, with the base layer as 0.
// Inserting a layer in the middle would shift those after it.
void UpperLayers(AnimationGraph& g) {
  // 1: the weapon carried, changing weapons, picking things up.
  LayerDef& w = g.AddLayer("Weapon", 1, BodyMask::UpperBody);
  w.anyState = {Go("Change Weapon", {IfTrue("ChangeWeapon")}, 0.1f),
                Go("Pickup", {IfTrue("Pickup")}, 0.1f)};
  // Unarmed is the hub of this layer. Going from Weapon 1 to 2 passes from Pistol Hold through
  // Unarmed to Rifle Hold, and the change and pickup clips also return here, where the current
  // Weapon value picks the hold.
  AddState(w, "Unarmed", HumanPose("Empty")).transitions = {
      Go("Pistol Hold", {Equals("Weapon", 1)}, 0.1f),
      Go("Rifle Hold", {Equals("Weapon", 2)}, 0.1f)};
  AddState(w, "Pistol Hold", HumanPose("HoldPistol")).transitions = {
      Go("Unarmed", {NotEqual("Weapon", 1)}, 0.1f)};
  AddState(w, "Rifle Hold", HumanPose("HoldRifle")).transitions = {
      Go("Unarmed", {NotEqual("Weapon", 2)}, 0.1f)};
  AddState(w, "Change Weapon", HumanPose("ChangeWeapon"), 0.5f, false).transitions = {
      GoAt("Unarmed", 1.0f, {}, 0.1f)};
  AddState(w, "Pickup", HumanPose("Pickup"), 0.8f, false).transitions = {
      GoAt("Unarmed", 1.0f, {}, 0.1f)};

  // 2: the aim layer; its weight is up while the aim button is held.
  LayerDef& a = g.AddLayer("Aim", 0, BodyMask::UpperBody, true);
  AddState(a, "Aim Idle", HumanPose("Empty")).transitions = {
      Go("Rifle Aim", {IfTrue("Aim"), Equals("Weapon", 2)}, 0.1f),
      Go("Pistol Aim", {IfTrue("Aim"), Equals("Weapon", 1)}, 0.1f)};
  AddState(a, "Rifle Aim", HumanPose("AimRifle")).transitions = {
      Go("Aim Idle", {IfFalse("Aim")}, 0.1f), Go("Aim Idle", {NotEqual("Weapon", 2)}, 0.1f)};
  AddState(a, "Pistol Aim", HumanPose("AimPistol")).transitions = {
      Go("Aim Idle", {IfFalse("Aim")}, 0.1f), Go("Aim Idle", {NotEqual("Weapon", 1)}, 0.1f)};

  // 3: reloading; the clip ends the reload at its end.
  LayerDef& r = g.AddLayer("Reload", 1, BodyMask::UpperBody);
  AddState(r, "Reload Idle", HumanPose("Empty")).transitions = {
      Go("Reload", {IfTrue("Reload")}, 0.1f)};
  StateDef& reload = AddState(r, "Reload", HumanPose("Reload"), 2.0f, false);
  // The state does not leave by itself at the clip's end: whatever handles this event must clear
  // Reload, which the transition below waits for.
  reload.events = {{1.0f, "EndReloadWeapon"}};
  reload.transitions = {Go("Reload Idle", {IfFalse("Reload")}, 0.15f)};

  // 4: the weapon raised and fired; hand IK holds the grips in these states.
  // "rifle_shot" plays for every shot (pistol shots use the pistol's recoil).
  LayerDef& f = g.AddLayer("Rifle", 1, BodyMask::UpperBody, true);
  // Aiming moves to rifle_aim only for Weapon 2. The Reload test matches the exit in rifle_aim;
  // without it, the two states would swap back and forth while reloading with the aim held.
  AddState(f, "rifle_idle", HumanPose("Empty")).transitions = {
      Go("rifle_shot", {IfTrue("Shooting")}, 0.02f),
      Go("rifle_aim", {IfTrue("Aim"), Equals("Weapon", 2), IfFalse("Reload")}, 0.1f)};
  AddState(f, "rifle_aim", HumanPose("AimRifle")).transitions = {
      Go("rifle_shot", {IfTrue("Shooting")}, 0.02f), Go("rifle_idle", {IfFalse("Aim")}, 0.1f),
      Go("rifle_idle", {NotEqual("Weapon", 2)}, 0.1f), Go("rifle_idle", {IfTrue("Reload")}, 0.1f)};
  StateDef& shot = AddState(f, "rifle_shot", HumanPose("ShootRifle"), 0.25f, false);
  shot.poseParam = "Weapon";
  // The pose follows Weapon: 1 fires with the pistol pose, 2 with the rifle pose, so one state
  // serves both.
  shot.posesByValue = {{1, HumanPose("ShootPistol")}, {2, HumanPose("ShootRifle")}};
  // The transition to itself restarts the clip when the next shot comes before it ends. At the
  // end, an aimed rifle goes back to rifle_aim; a pistol goes to rifle_idle even when aimed.
  shot.transitions = {Go("rifle_shot", {IfTrue("Shooting")}, 0.02f),
                      GoAt("rifle_aim", 1.0f, {IfTrue("Aim"), Equals("Weapon", 2)}, 0.1f),
                      GoAt("rifle_idle", 1.0f, {}, 0.1f)};

  // 5: the weapon pulled in when the line of fire is blocked.
  LayerDef& b = g.AddLayer("Blocked Aim", 1, BodyMask::UpperBody);
  AddState(b, "Clear", HumanPose("Empty")).transitions = {
      Go("Blocked", {IfTrue("BlockedAim")}, 0.1f)};
  AddState(b, "Blocked", HumanPose("BlockedAim")).transitions = {
      Go("Clear", {IfFalse("BlockedAim")}, 0.1f)};
}

}  // namespace

// Speeds rise from crouching at 1.6 through walking, aiming and running to sprinting at 6.5.
// Fields not set here keep their defaults.
LocomotionTuning PlayerLocomotion() {
  LocomotionTuning t;
  t.walkSpeed = 1.8f;
  t.runSpeed = 4.0f;
  t.sprintSpeed = 6.5f;
  t.crouchSpeed = 1.6f;
  t.aimSpeed = 2.2f;
  return t;
}

// The first call builds the graph and later calls return the same one, so nothing belonging to a
// single character may be stored in it.
std::shared_ptr<const AnimationGraph> PlayerAnimGraph() {
  static const std::shared_ptr<const AnimationGraph> graph = [] {
    auto g = std::make_shared<AnimationGraph>();
    g->locomotion = HumanLocomotion();
    g->Float("H").Float("V").Float("Speed").Float("GHeight").Float("pos");
    // Grounded starts true, so a new figure begins in Locomotion without dropping into Fall before
    // the first ground check.
    g->Bool("Grounded", true).Bool("Jump").Bool("Crouch").Bool("Aim").Bool("Corner");
    g->Bool("Cover").Bool("BlockedAim").Bool("Reload").Bool("Die").Bool("IsPlaneJump");
    g->Int("climber").Int("Weapon");
    g->Trigger("Shooting").Trigger("ChangeWeapon").Trigger("Pickup").Trigger("heal");
    g->Trigger("OpenPara");
    BaseLayer(*g);
    UpperLayers(*g);
    return g;
  }();
  return graph;
}

}  // namespace isl::content
