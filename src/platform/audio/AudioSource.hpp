// A sound emitter on a node: its clip (played once or looped, flat or placed
// at the node), volume 0 to 1, play and stop, is-playing, and one-shots that
// overlap on the same source. Changing the volume changes what is playing.
#pragma once

#include <vector>

#include "platform/audio/AudioBackend.hpp"
#include "platform/scene/Component.hpp"

namespace isl {

class AudioSystem;

class AudioSource : public Component {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& o);
  ISL_CLONEABLE(AudioSource)

  AudioClipPtr clip;
  bool loop = false;
  /// Placed at the node and fading with distance; false: flat (music, UI).
  bool spatial = false;
  /// Starts the clip when the source is enabled.
  bool playOnAwake = true;
  float minDistance = 1;
  float maxDistance = 500;

  float volume() const { return volume_; }
  /// Clamped to 0..1; applied to what is playing.
  void set_volume(float v);

  void Play();
  /// Stops the clip and the one-shots.
  void Stop();
  /// Whether the clip started by Play is still playing.
  bool isPlaying() const;
  /// Plays `c` once at volume × `volumeScale`, alongside whatever plays.
  void PlayOneShot(const AudioClipPtr& c, float volumeScale = 1);

  void OnEnable() override;
  void OnDisable() override;

  // Used by AudioSystem once a frame.
  void SyncVoices(AudioBackend& b);

 private:
  VoiceParams Params(const AudioClipPtr& c, float vol, bool looped) const;
  AudioBackend* Backend() const;
  float volume_ = 1;
  VoiceId main_ = 0;
  struct OneShot {
    VoiceId voice;
    float scale;
  };
  std::vector<OneShot> oneShots_;
};

/// The ears of the scene, usually on the main camera. Only the enabled one
/// hears; with none enabled nothing is heard.
class AudioListener : public Component {
 public:
  ISL_CLONEABLE(AudioListener)
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace isl
