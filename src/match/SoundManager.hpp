// Keeps the volume of the scene's tagged sound objects ("Sound") and music
// objects ("Music") equal to the profile's effects and music volumes. Both
// are pushed on the first frame and afterwards only when the profile's value
// changes; objects tagged after the first frame are not collected.
#pragma once

#include <vector>

#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {

class SavePlayerData;
class SceneNode;

class SoundManager : public Behaviour {
 public:
  ISL_CLONEABLE(SoundManager)
  void RemapRefs(const CloneMap& m) override { m.Remap(playerData, sound, music); }

  void Start() override;
  void Update() override;

  /// The volumes last pushed (0 to 1).
  float pushedSFX() const { return SFX; }
  float pushedMUSIC() const { return MUSIC; }

 private:
  Ref<SavePlayerData> playerData;
  float SFX = 0;
  float MUSIC = 0;
  std::vector<Ref<SceneNode>> sound;
  std::vector<Ref<SceneNode>> music;
  bool firstFrame_ = true;
};

}  // namespace isl
