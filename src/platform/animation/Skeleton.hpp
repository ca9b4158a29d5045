// A humanoid skeleton made of real scene nodes under a character, found by a
// humanoid bone enum. Meshes attached to the bone nodes make the body, so the
// bones keep human proportions (about 1.8 m tall, origin between the feet).
#pragma once

#include <array>
#include <string_view>

#include "platform/core/Math.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

class SceneNode;

enum class HumanBone {
  Hips,
  Spine,
  Chest,
  Neck,
  Head,
  LeftUpperArm,
  LeftLowerArm,
  LeftHand,
  RightUpperArm,
  RightLowerArm,
  RightHand,
  LeftUpperLeg,
  LeftLowerLeg,
  LeftFoot,
  RightUpperLeg,
  RightLowerLeg,
  RightFoot,
  Count
};
constexpr int kHumanBoneCount = static_cast<int>(HumanBone::Count);

/// The node name each bone gets ("Hips", "LeftUpperArm", ...).
std::string_view HumanBoneName(HumanBone b);
/// The bone a bone hangs from; Hips has none (it hangs from the skeleton root).
HumanBone HumanBoneParent(HumanBone b);

/// Bone proportions in metres. Offsets are each bone's position in its parent.
struct SkeletonShape {
  float height = 1.8f;
  /// Ankle height above the ground when the foot is flat.
  float ankleHeight = 0.08f;
  /// Offset of every bone from its parent, at height 1.8 (scaled by height / 1.8).
  static Vec3 RestOffset(HumanBone b);
};

class Skeleton final : public Component {
 public:
  ISL_CLONEABLE(Skeleton)
  void RemapRefs(const CloneMap& m) override { m.Remap(root_, bones_); }

  /// Builds "Model" under `character` and the bone nodes below it, and adds the
  /// Skeleton component to `character`.
  static Skeleton& Build(SceneNode& character, SkeletonShape shape = {});

  SceneNode* GetBone(HumanBone b) const;
  /// The node the hips hang from ("Model"): rotates and moves with the character.
  SceneNode* root() const { return root_.get(); }
  const SkeletonShape& shape() const { return shape_; }
  Vec3 restOffset(HumanBone b) const { return restOffsets_[static_cast<int>(b)]; }
  /// Length of a limb bone: the distance to the next bone down the chain.
  float BoneLength(HumanBone b) const;

  /// Puts every bone back in its rest pose (standing, arms down).
  void ResetPose();

 private:
  SkeletonShape shape_;
  Ref<SceneNode> root_;
  std::array<Ref<SceneNode>, kHumanBoneCount> bones_{};
  std::array<Vec3, kHumanBoneCount> restOffsets_{};
};

}  // namespace isl
