/*
 * Simulates playback with a table of live voices and their remaining seconds, which Update counts
 * down. Play and SetVolume also append to logs that outlive the voices, until ClearRecords empties
 * them.
 */
#include "platform/audio/NullAudioBackend.hpp"

namespace isl {

VoiceId NullAudioBackend::Play(const VoiceParams& p) {
  if (!p.clip) return 0;
  VoiceId id = next_++;
  // A remaining time of -1 marks a looped voice, which Update skips, so it ends only through Stop.
  voices_[id] = {p.clip->name(), p.loop ? -1.0f : p.clip->length(), p.volume, p.position};
  plays_.push_back({id, p.clip->name(), p.volume, p.loop, p.spatial, p.position});
  return id;
}

void NullAudioBackend::Stop(VoiceId v) {
  voices_.erase(v);
}

bool NullAudioBackend::IsPlaying(VoiceId v) const {
  return voices_.count(v) > 0;
}

void NullAudioBackend::SetVolume(VoiceId v, float volume) {
  auto it = voices_.find(v);
  // Setting the same volume again is not logged, so a caller may repeat it every frame.
  if (it == voices_.end() || it->second.volume == volume) return;
  it->second.volume = volume;
  volumes_.push_back({v, it->second.clip, volume});
}

void NullAudioBackend::SetPosition(VoiceId v, Vec3 position) {
  if (auto it = voices_.find(v); it != voices_.end()) it->second.position = position;
}

void NullAudioBackend::SetListener(Vec3 position, Quat, float gain) {
  listenerPos_ = position;
  listenerGain_ = gain;
}

void NullAudioBackend::Update(float dt) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (it->second.remaining >= 0) {
      it->second.remaining -= dt;
      // A 0.5 s clip updated by 0.3 twice goes 0.5, 0.2, -0.1 and is erased at once, so no
      // finished voice is left looking looped.
      if (it->second.remaining <= 0) {
        it = voices_.erase(it);
        continue;
      }
    }
    ++it;
  }
}

int NullAudioBackend::PlayCount(const std::string& clip) const {
  int n = 0;
  for (auto& p : plays_) n += p.clip == clip;
  return n;
}

float NullAudioBackend::VolumeOf(VoiceId v) const {
  auto it = voices_.find(v);
  return it == voices_.end() ? 0.0f : it->second.volume;
}

Vec3 NullAudioBackend::PositionOf(VoiceId v) const {
  auto it = voices_.find(v);
  return it == voices_.end() ? Vec3{} : it->second.position;
}

void NullAudioBackend::ClearRecords() {
  plays_.clear();
  volumes_.clear();
}

}  // namespace isl
