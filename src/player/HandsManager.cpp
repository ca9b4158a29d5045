/*
 * Pins the character's hands to the grip nodes of the weapon in hand. Start caches the animator
 * found at or below this node, and each IK pass copies the current poses of the grips into its IK
 * goals at full weight.
 */
#include "player/HandsManager.hpp"

#include "platform/animation/AnimationDriver.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

void HandsManager::Start() {
  anim = node().GetComponentInChildren<AnimationDriver>(true);
}

void HandsManager::OnAnimatorIK(int) {
  AnimationDriver* a = anim.get();
  if (!a || a->layerCount() <= kRifleLayer) return;
  if (!a->IsInState(kRifleLayer, "rifle_aim") && !a->IsInState(kRifleLayer, "rifle_shot")) return;
  // Each grip is tested separately, so a weapon with no elbow hint still gets both hands placed.
  if (SceneNode* e = rfElbow.get()) {
    a->SetIKHintPosition(IKHint::RightElbow, e->position());
    a->SetIKHintPositionWeight(IKHint::RightElbow, 1);
  }
  if (SceneNode* l = lf.get()) {
    a->SetIKPosition(IKGoal::LeftHand, l->position());
    a->SetIKRotation(IKGoal::LeftHand, l->rotation());
    a->SetIKPositionWeight(IKGoal::LeftHand, 1);
    a->SetIKRotationWeight(IKGoal::LeftHand, 1);
  }
  if (SceneNode* r = rf.get()) {
    a->SetIKPosition(IKGoal::RightHand, r->position());
    a->SetIKRotation(IKGoal::RightHand, r->rotation());
    a->SetIKPositionWeight(IKGoal::RightHand, 1);
    a->SetIKRotationWeight(IKGoal::RightHand, 1);
  }
}

}  // namespace isl
