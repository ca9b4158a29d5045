// Footstep sounds of the player character: one each time the tracked foot
// comes down while the character walks or runs fast enough, and one on
// landing. Steps are read from the height of the foot bones, so any gait the
// animation produces sounds right without animation events.
#pragma once

#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {

class AnimationDriver;
class SceneNode;

class Footsteps : public Behaviour {
 public:
  ISL_CLONEABLE(Footsteps)
  void RemapRefs(const CloneMap& m) override {
    Behaviour::RemapRefs(m);
    m.Remap(anim, lFoot, rFoot);
  }

  enum class Foot { LEFT = 0, RIGHT = 1 };

  /// Footstep sounds; two or more so that no clip plays twice in a row.
  std::vector<AudioClipPtr> stepClips;
  float vol = 0.5f;

  /// Below this root speed (units per second) the feet make no sound.
  static constexpr float kMinSpeed = 1.6f;
  /// A foot this close to the character's origin is down.
  static constexpr float kDownHeight = 0.15f, kCrouchDownHeight = 0.11f;

  void Start() override;
  void Update() override;

  /// Index in stepClips of the clip played last.
  int lastClip() const { return index; }
  Foot nextFoot() const { return step; }

 private:
  /// Plays a clip other than the last one, unless the foot is still rising.
  void PlayStep();

  Ref<AnimationDriver> anim;
  int index = 0;
  Ref<SceneNode> lFoot, rFoot;
  float dist = 0;
  int groundedBool = 0, coverBool = 0, aimBool = 0, crouchFloat = 0;
  bool grounded = false;
  Foot step = Foot::LEFT;
  float oldDist = 0, maxDist = 0;
};

}  // namespace isl
