/*
 * Plays clips through the audio system's backend and keeps the voice ids it gets back: one main
 * voice for Play and a list for one-shots. Enabling a source registers it with the AudioSystem;
 * disabling stops its voices and unregisters it. SyncVoices forgets voices that have ended and
 * moves spatial ones along with the node.
 */
#include "platform/audio/AudioSource.hpp"

#include <algorithm>

#include "platform/app/Application.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

// Only settings are copied. The voice ids stay with the original, so stopping the copy cannot cut
// off sounds the original started.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      clip(o.clip),
      loop(o.loop),
      spatial(o.spatial),
      playOnAwake(o.playOnAwake),
      minDistance(o.minDistance),
      maxDistance(o.maxDistance),
      volume_(o.volume_) {}

AudioBackend* AudioSource::Backend() const {
  return &app().System<AudioSystem>().backend();
}

VoiceParams AudioSource::Params(const AudioClipPtr& c, float vol, bool looped) const {
  VoiceParams p;
  p.clip = c;
  p.volume = vol;
  p.loop = looped;
  p.spatial = spatial;
  p.position = node().position();
  p.minDistance = minDistance;
  p.maxDistance = maxDistance;
  return p;
}

void AudioSource::set_volume(float v) {
  volume_ = Clamp01(v);
  // Returns before Backend(), which would create the AudioSystem if there were none yet.
  if (!main_ && oneShots_.empty()) return;
  AudioBackend* b = Backend();
  if (main_) b->SetVolume(main_, volume_);
  for (auto& s : oneShots_) b->SetVolume(s.voice, volume_ * s.scale);
}

void AudioSource::Play() {
  if (!clip || !isActiveAndEnabled()) return;
  AudioBackend* b = Backend();
  // Playing again restarts: the earlier main voice is stopped first, while one-shots play on.
  if (main_) b->Stop(main_);
  main_ = b->Play(Params(clip, volume_, loop));
}

void AudioSource::Stop() {
  if (!main_ && oneShots_.empty()) return;
  AudioBackend* b = Backend();
  if (main_) b->Stop(main_);
  for (auto& s : oneShots_) b->Stop(s.voice);
  main_ = 0;
  oneShots_.clear();
}

bool AudioSource::isPlaying() const {
  return main_ && Backend()->IsPlaying(main_);
}

void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
  if (!c || !isActiveAndEnabled()) return;
  float scale = std::max(0.0f, volumeScale);
  VoiceId v = Backend()->Play(Params(c, Clamp01(volume_ * scale), false));
  // Id 0 means no voice started. The scale is kept so set_volume can work out the volume anew: at
  // volume 0.5 a scale of 0.8 starts at 0.4, and raising the volume to 1 gives 0.8.
  if (v) oneShots_.push_back({v, scale});
}

void AudioSource::OnEnable() {
  app().System<AudioSystem>().Register(*this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
  // FindSystem, not System, so that disabling does not create an audio system just to leave it.
  if (auto* sys = app().FindSystem<AudioSystem>()) sys->Unregister(*this);
}

void AudioSource::SyncVoices(AudioBackend& b) {
  // Ended voices are dropped before the spatial check, so flat sources shed their old ids too.
  if (main_ && !b.IsPlaying(main_)) main_ = 0;
  std::erase_if(oneShots_, [&](const OneShot& s) { return !b.IsPlaying(s.voice); });
  if (!spatial) return;
  Vec3 p = node().position();
  if (main_) b.SetPosition(main_, p);
  for (auto& s : oneShots_) b.SetPosition(s.voice, p);
}

void AudioListener::OnEnable() {
  app().System<AudioSystem>().ListenerEnabled(*this);
}

void AudioListener::OnDisable() {
  if (auto* sys = app().FindSystem<AudioSystem>()) sys->ListenerDisabled(*this);
}

}  // namespace isl
