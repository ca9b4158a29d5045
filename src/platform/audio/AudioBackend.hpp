// What plays sound: voices (one clip playing once or looped, at a volume,
// flat or placed in the world) and the listener. Two implementations: OpenAL
// Soft, and a null backend that plays nothing and records what was asked.
#pragma once

#include <cstdint>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Math.hpp"

namespace isl {

using VoiceId = uint32_t;  // 0: none

struct VoiceParams {
  AudioClipPtr clip;
  float volume = 1;  // 0 to 1
  bool loop = false;
  bool spatial = false;
  Vec3 position;
  float minDistance = 1;    // full volume within, world units
  float maxDistance = 500;  // no further fading beyond
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  virtual VoiceId Play(const VoiceParams& p) = 0;
  virtual void Stop(VoiceId v) = 0;
  virtual bool IsPlaying(VoiceId v) const = 0;
  virtual void SetVolume(VoiceId v, float volume) = 0;
  virtual void SetPosition(VoiceId v, Vec3 position) = 0;
  /// Gain 0 when no listener is enabled: nothing is heard.
  virtual void SetListener(Vec3 position, Quat rotation, float gain) = 0;
  /// Once a frame, with the real time passed (sound is not slowed by the time scale).
  virtual void Update(float unscaledDt) = 0;
};

}  // namespace isl
