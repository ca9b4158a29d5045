/*
 * Plays a step sound when the watched foot comes down after a lift, and on landing. Update tracks
 * that foot's height above the node, with its peak in maxDist and the peak before this frame in
 * oldDist; PlayStep compares the two and clears both once it accepts a step.
 */
#include "player/Footsteps.hpp"

#include <algorithm>

#include "platform/animation/AnimationDriver.hpp"
#include "platform/app/Application.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

void Footsteps::Start() {
  anim = node().GetComponent<AnimationDriver>();
  if (AnimationDriver* a = anim.get()) {
    lFoot = a->GetBoneTransform(HumanBone::LeftFoot);
    rFoot = a->GetBoneTransform(HumanBone::RightFoot);
  }
  if (!anim || !lFoot || !rFoot)
    Log::Warning("Footsteps on \"" + node().name() + "\": no animated feet, no footsteps");
  if (stepClips.size() < 2)
    Log::Warning("Footsteps on \"" + node().name() + "\": fewer than two step clips");
  groundedBool = AnimationDriver::StringToHash("Grounded");
  coverBool = AnimationDriver::StringToHash("Cover");
  aimBool = AnimationDriver::StringToHash("Aim");
  crouchFloat = AnimationDriver::StringToHash("Crouch");
}

void Footsteps::Update() {
  AnimationDriver* a = anim.get();
  if (!a || !lFoot || !rFoot) return;
  bool nowGrounded = a->GetBool(groundedBool);
  if (!grounded && nowGrounded) {
    // A landing always sounds, whatever the feet were doing in the air.
    oldDist = maxDist;
    PlayStep();
  }
  grounded = nowGrounded;
  bool crouch = a->GetBool(crouchFloat);
  if (!grounded) return;
  if (a->rootVelocity().Length() <= kMinSpeed) return;

  oldDist = maxDist;
  // Only one foot is watched at a time; the other takes over once this one is low enough, even if
  // PlayStep stayed silent.
  SceneNode& foot = step == Foot::LEFT ? *lFoot : *rFoot;
  dist = foot.position().y - node().position().y;
  maxDist = std::max(maxDist, dist);
  if (dist <= (crouch ? kCrouchDownHeight : kDownHeight)) {
    PlayStep();
    step = step == Foot::LEFT ? Foot::RIGHT : Foot::LEFT;
  }
}

void Footsteps::PlayStep() {
  // A peak that grew this frame means the foot is still rising: 0.05 to 0.08 is silent, while a
  // peak unchanged at 0.2 sounds.
  if (oldDist < maxDist) return;
  oldDist = maxDist = 0;
  if (stepClips.empty()) return;
  int n = static_cast<int>(stepClips.size());
  int pick = 0;
  if (n > 1) {
    // Uniform over every clip but the last one.
    pick = app().random().Range(0, n - 1);
    // Skips the last clip: with four clips and index 2, draws 0, 1 and 2 become 0, 1 and 3.
    if (pick >= index) ++pick;
  }
  index = pick;
  PlayClipAtPoint(app(), stepClips[pick], node().position(), vol);
}

}  // namespace isl
