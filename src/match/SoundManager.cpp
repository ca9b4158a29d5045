/*
 * Gathers the tagged nodes once in Start, then in each Update compares the profile's two volumes
 * with the last pushed ones and writes to the audio sources on a change.
 */
#include "match/SoundManager.hpp"

#include "platform/app/Application.hpp"
#include "platform/audio/AudioSource.hpp"
#include "profile/SavePlayerData.hpp"

namespace isl {

namespace {
void PushVolume(const std::vector<Ref<SceneNode>>& nodes, float volume) {
  for (const Ref<SceneNode>& n : nodes)
    if (n)
      if (AudioSource* src = n->GetComponentInChildren<AudioSource>(true)) src->set_volume(volume);
}
}  // namespace

void SoundManager::Start() {
  playerData = app().FindObjectOfType<SavePlayerData>();
  sound.clear();
  music.clear();
  for (SceneNode* n : app().FindAllWithTag("Sound")) sound.emplace_back(n);
  for (SceneNode* n : app().FindAllWithTag("Music")) music.emplace_back(n);
}

void SoundManager::Update() {
  SavePlayerData* data = playerData.get();
  if (!data) return;
  // SFX and MUSIC begin at 0, so without firstFrame_ a profile volume of 0 would look unchanged
  // and not be pushed.
  if (firstFrame_ || SFX != data->SFX) PushVolume(sound, data->SFX);
  if (firstFrame_ || MUSIC != data->MUSIC) PushVolume(music, data->MUSIC);
  SFX = data->SFX;
  MUSIC = data->MUSIC;
  firstFrame_ = false;
}

}  // namespace isl
