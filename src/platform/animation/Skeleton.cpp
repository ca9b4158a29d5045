/*
 * Builds a humanoid out of scene nodes and answers questions about its bones from tables indexed
 * by HumanBone. Build creates the nodes parent first and stores the scaled rest offsets;
 * BoneLength and ResetPose later read those stored offsets, so they follow the height the skeleton
 * was built with. The name and parent tables must keep the order of the enum.
 */
#include "platform/animation/Skeleton.hpp"

#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

namespace {
constexpr std::string_view kNames[kHumanBoneCount] = {
    "Hips",         "Spine",    "Chest",         "Neck",          "Head",      "LeftUpperArm",
    "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand", "LeftUpperLeg",
    "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot"};

// Each parent has a smaller enum value than its child. Build relies on this: it makes the bones in
// index order and takes the parent's node from bones_.
constexpr HumanBone kParents[kHumanBoneCount] = {
    HumanBone::Count,          // Hips: the skeleton root
    HumanBone::Hips,           // Spine
    HumanBone::Spine,          // Chest
    HumanBone::Chest,          // Neck
    HumanBone::Neck,           // Head
    HumanBone::Chest,          // LeftUpperArm
    HumanBone::LeftUpperArm,   // LeftLowerArm
    HumanBone::LeftLowerArm,   // LeftHand
    HumanBone::Chest,          // RightUpperArm
    HumanBone::RightUpperArm,  // RightLowerArm
    HumanBone::RightLowerArm,  // RightHand
    HumanBone::Hips,           // LeftUpperLeg
    HumanBone::LeftUpperLeg,   // LeftLowerLeg
    HumanBone::LeftLowerLeg,   // LeftFoot
    HumanBone::Hips,           // RightUpperLeg
    HumanBone::RightUpperLeg,  // RightLowerLeg
    HumanBone::RightLowerLeg,  // RightFoot
};

// The bone below each limb bone, for its length.
HumanBone ChildOf(HumanBone b) {
  // Where a bone has several children, the one along the spine is chosen: Hips gives Spine, not a
  // thigh, and Chest gives Neck, not an arm. Head, hands and feet end their chains and give Count.
  switch (b) {
    case HumanBone::Hips:
      return HumanBone::Spine;
    case HumanBone::Spine:
      return HumanBone::Chest;
    case HumanBone::Chest:
      return HumanBone::Neck;
    case HumanBone::Neck:
      return HumanBone::Head;
    case HumanBone::LeftUpperArm:
      return HumanBone::LeftLowerArm;
    case HumanBone::LeftLowerArm:
      return HumanBone::LeftHand;
    case HumanBone::RightUpperArm:
      return HumanBone::RightLowerArm;
    case HumanBone::RightLowerArm:
      return HumanBone::RightHand;
    case HumanBone::LeftUpperLeg:
      return HumanBone::LeftLowerLeg;
    case HumanBone::LeftLowerLeg:
      return HumanBone::LeftFoot;
    case HumanBone::RightUpperLeg:
      return HumanBone::RightLowerLeg;
    case HumanBone::RightLowerLeg:
      return HumanBone::RightFoot;
    default:
      return HumanBone::Count;
  }
}
}  // namespace

std::string_view HumanBoneName(HumanBone b) {
  int i = static_cast<int>(b);
  return i >= 0 && i < kHumanBoneCount ? kNames[i] : std::string_view("None");
}

HumanBone HumanBoneParent(HumanBone b) {
  int i = static_cast<int>(b);
  return i >= 0 && i < kHumanBoneCount ? kParents[i] : HumanBone::Count;
}

// Offsets add up down a chain: a shoulder is at 0.95 + 0.10 + 0.20 + 0.17 = 1.42 m, an ankle at
// 0.95 - 0.05 - 0.42 - 0.40 = 0.08 m. Changing one therefore moves everything below it.
Vec3 SkeletonShape::RestOffset(HumanBone b) {
  // Standing with the arms hanging: hips 0.95 m, shoulders 1.42 m, head bone
  // 1.57 m (its mesh reaches 1.8 m), ankles 0.08 m.
  switch (b) {
    case HumanBone::Hips:
      return {0, 0.95f, 0};
    case HumanBone::Spine:
      return {0, 0.10f, 0};
    case HumanBone::Chest:
      return {0, 0.20f, 0};
    case HumanBone::Neck:
      return {0, 0.22f, -0.01f};
    case HumanBone::Head:
      return {0, 0.10f, 0.01f};
    case HumanBone::LeftUpperArm:
      return {-0.19f, 0.17f, 0};
    case HumanBone::RightUpperArm:
      return {0.19f, 0.17f, 0};
    case HumanBone::LeftLowerArm:
    case HumanBone::RightLowerArm:
      return {0, -0.28f, 0};
    case HumanBone::LeftHand:
    case HumanBone::RightHand:
      return {0, -0.25f, 0};
    case HumanBone::LeftUpperLeg:
      return {-0.10f, -0.05f, 0};
    case HumanBone::RightUpperLeg:
      return {0.10f, -0.05f, 0};
    case HumanBone::LeftLowerLeg:
    case HumanBone::RightLowerLeg:
      return {0, -0.42f, 0};
    case HumanBone::LeftFoot:
    case HumanBone::RightFoot:
      return {0, -0.40f, 0};
    default:
      return {};
  }
}

Skeleton& Skeleton::Build(SceneNode& character, SkeletonShape shape) {
  Scene& scene = character.scene();
  Skeleton& sk = character.AddComponent<Skeleton>();
  sk.shape_ = shape;
  SceneNode& model = scene.CreateNode("Model", &character);
  sk.root_ = &model;
  // A 0.9 m character gets s = 0.5, which puts its hips at 0.475 m.
  float s = shape.height / 1.8f;
  for (int i = 0; i < kHumanBoneCount; ++i) {
    auto b = static_cast<HumanBone>(i);
    HumanBone p = kParents[i];
    // The hips' parent is Count, which is no valid index into bones_, so they hang from the model
    // node.
    SceneNode* parent = p == HumanBone::Count ? &model : sk.bones_[static_cast<int>(p)].get();
    SceneNode& bone = scene.CreateNode(std::string(kNames[i]), parent);
    sk.restOffsets_[i] = SkeletonShape::RestOffset(b) * s;
    bone.set_localPosition(sk.restOffsets_[i]);
    sk.bones_[i] = &bone;
  }
  return sk;
}

SceneNode* Skeleton::GetBone(HumanBone b) const {
  int i = static_cast<int>(b);
  return i >= 0 && i < kHumanBoneCount ? bones_[i].get() : nullptr;
}

float Skeleton::BoneLength(HumanBone b) const {
  HumanBone c = ChildOf(b);
  if (c == HumanBone::Count) {
    // End bones: hand and foot meshes, head to the crown.
    float s = shape_.height / 1.8f;
    // Reaches from the head bone at 1.57 m to the crown at 1.80 m.
    if (b == HumanBone::Head) return 0.23f * s;
    if (b == HumanBone::LeftFoot || b == HumanBone::RightFoot) return 0.2f * s;
    return 0.18f * s;
  }
  // The child's rest offset spans this bone: LeftUpperArm reads LeftLowerArm's (0, -0.28, 0) and
  // gives 0.28 m at height 1.8, whatever the current pose.
  return restOffsets_[static_cast<int>(c)].Length();
}

// Restores positions as well as rotations, because a pose may also shift the hips. Bones without a
// node are skipped.
void Skeleton::ResetPose() {
  for (int i = 0; i < kHumanBoneCount; ++i)
    if (SceneNode* n = bones_[i].get()) {
      n->set_localPosition(restOffsets_[i]);
      n->set_localRotation(Quat::Identity());
    }
}

}  // namespace isl
