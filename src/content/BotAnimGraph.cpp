/*
 * Describes the bot's animation as data: parameters first, then a full-body base layer and two
 * upper-body layers over it for carrying and for shooting. Game code steers it by setting the
 * parameters, and the transitions pick the states. The layers react independently, so a bot can
 * run, hold a rifle and reload at once.
 */
#include "content/AnimGraphs.hpp"
#include "content/HumanPoses.hpp"

namespace isl::content {

std::shared_ptr<const AnimationGraph> BotAnimGraph() {
  // Built on the first call and then shared by all bots. It is const because a change would reach
  // every one of them; the static's initialisation is also safe across threads.
  static const std::shared_ptr<const AnimationGraph> graph = [] {
    auto g = std::make_shared<AnimationGraph>();
    g->locomotion = HumanLocomotion();
    g->Float("Speed").Float("V").Float("H");
    g->Bool("Aim").Bool("Crouch").Bool("Jump").Bool("Reload");
    g->Int("Weapon").Int("look").Int("die");
    g->Trigger("ChangeWeapon");

    // References to layers and states are used only until the next one is added, so nothing here
    // relies on them staying valid while the graph grows. Keep to that when adding states.
    LayerDef& l = g->AddLayer("Base Layer");
    // die 1: shot by a player in front, falls on its back; 2: falls forwards.
    l.anyState = {Go("Dying Backwards", {Equals("die", 1)}, 0.1f),
                  Go("Dying Forwards", {Equals("die", 2)}, 0.1f)};
    StateDef& loco = AddState(l, "Locomotion", HumanPose("Locomotion"), 1);
    loco.motion = RootMotionKind::Locomotion;
    loco.transitions = {Go("Looking Around", {Equals("look", 1)}, 0.1f),
                        Go("Jump", {IfTrue("Jump")}, 0.05f),
                        Go("Crouch", {IfTrue("Crouch")}, 0.06f)};
    StateDef& crouch = AddState(l, "Crouch", HumanPose("CrouchLocomotion"), 1);
    crouch.motion = RootMotionKind::CrouchLocomotion;
    crouch.transitions = {Go("Locomotion", {IfFalse("Crouch")}, 0.06f),
                          Go("Jump", {IfTrue("Jump")}, 0.05f)};
    // Aiming cuts the look-around short; otherwise it plays to its end and returns by itself.
    StateDef& look = AddState(l, "Looking Around", HumanPose("LookAround"), 3.5f, false);
    look.transitions = {Go("Locomotion", {IfTrue("Aim")}, 0.05f),
                        GoAt("Locomotion", 1.0f, {}, 0.05f)};
    StateDef& jump = AddState(l, "Jump", HumanPose("Jump"), 0.5f, false);
    jump.motion = RootMotionKind::None;
    jump.transitions = {Go("Locomotion", {IfFalse("Jump")}, 0.15f)};
    // No transition in this graph leads to the landing, the parachute or the dance, so they have
    // to be started by name; renaming them breaks that. The landing leaves at 0.8 of its 0.45 s,
    // about 0.36 s in, while the other two have no exit of their own.
    StateDef& land = AddState(l, "JumpLanding", HumanPose("Landing"), 0.45f, false);
    land.transitions = {GoAt("Locomotion", 0.8f, {}, 0.25f)};
    StateDef& para = AddState(l, "AS_Air_OpenParachute", HumanPose("Parachute"), 3);
    para.motion = RootMotionKind::None;
    AddState(l, "Dance", HumanPose("Dance"), 2);
    // Neither death has a way back: once "die" has led here, clearing it does not raise the bot.
    AddState(l, "Dying Backwards", HumanPose("DeathBackward"), 1.6f, false);
    AddState(l, "Dying Forwards", HumanPose("DeathForward"), 1.6f, false);

    // 1: the rifle carried and drawn again after a reload.
    LayerDef& w = g->AddLayer("Weapon", 1, BodyMask::UpperBody);
    // Drawing ends in "Unarmed", which passes straight on to the hold that matches "Weapon". A
    // change from 2 to 1 takes the same way: rifle hold, unarmed, pistol hold.
    w.anyState = {Go("Draw", {IfTrue("ChangeWeapon")}, 0.1f)};
    AddState(w, "Unarmed", HumanPose("Empty")).transitions = {
        Go("Rifle Hold", {Equals("Weapon", 2)}, 0.1f),
        Go("Pistol Hold", {Equals("Weapon", 1)}, 0.1f)};
    AddState(w, "Rifle Hold", HumanPose("HoldRifle")).transitions = {
        Go("Unarmed", {NotEqual("Weapon", 2)}, 0.1f)};
    AddState(w, "Pistol Hold", HumanPose("HoldPistol")).transitions = {
        Go("Unarmed", {NotEqual("Weapon", 1)}, 0.1f)};
    AddState(w, "Draw", HumanPose("ChangeWeapon"), 0.6f, false).transitions = {
        GoAt("Unarmed", 1.0f, {}, 0.1f)};

    // 2: aiming and firing (tagged "Shooting" for the aim solver), reloading.
    LayerDef& s = g->AddLayer("Shooting", 1, BodyMask::UpperBody);
    // The aim transition also asks for no reload, so reloading wins when both flags are set.
    AddState(s, "Aim Idle", HumanPose("Empty")).transitions = {
        Go("Reload", {IfTrue("Reload")}, 0.1f),
        Go("Rifle Aim", {IfTrue("Aim"), IfFalse("Reload")}, 0.1f)};
    StateDef& aim = AddState(s, "Rifle Aim", HumanPose("AimRifle"));
    aim.tag = "Shooting";
    aim.transitions = {Go("Reload", {IfTrue("Reload")}, 0.1f),
                       Go("Aim Idle", {IfFalse("Aim")}, 0.1f)};
    StateDef& reload = AddState(s, "Reload", HumanPose("Reload"), 2.2f, false);
    reload.events = {{1.0f, "EndReloadWeapon"}};
    // Only clearing "Reload" ends this state, not the end of the motion. A bot that is still
    // aiming passes through "Aim Idle" and from there back to "Rifle Aim".
    reload.transitions = {Go("Aim Idle", {IfFalse("Reload")}, 0.15f)};
    return g;
  }();
  return graph;
}

}  // namespace isl::content
