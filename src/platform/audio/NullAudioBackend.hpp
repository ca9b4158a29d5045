// The backend of headless runs and tests, and the fallback without a sound
// card: plays nothing, keeps each voice "playing" for its clip's length (or
// until stopped, when looped), and records every play and volume change.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.hpp"

namespace isl {

class NullAudioBackend : public AudioBackend {
 public:
  struct PlayRecord {
    VoiceId voice;
    std::string clip;
    float volume;
    bool loop;
    bool spatial;
    Vec3 position;
  };
  struct VolumeRecord {
    VoiceId voice;
    std::string clip;
    float volume;
  };

  const char* name() const override { return "null"; }
  VoiceId Play(const VoiceParams& p) override;
  void Stop(VoiceId v) override;
  bool IsPlaying(VoiceId v) const override;
  void SetVolume(VoiceId v, float volume) override;
  void SetPosition(VoiceId v, Vec3 position) override;
  void SetListener(Vec3 position, Quat rotation, float gain) override;
  void Update(float unscaledDt) override;

  const std::vector<PlayRecord>& plays() const { return plays_; }
  const std::vector<VolumeRecord>& volumeChanges() const { return volumes_; }
  /// Plays of the clip with this name.
  int PlayCount(const std::string& clip) const;
  int playingCount() const { return static_cast<int>(voices_.size()); }
  float listenerGain() const { return listenerGain_; }
  Vec3 listenerPosition() const { return listenerPos_; }
  /// Current volume and position of a playing voice.
  float VolumeOf(VoiceId v) const;
  Vec3 PositionOf(VoiceId v) const;
  void ClearRecords();

 private:
  struct Voice {
    std::string clip;
    float remaining;  // seconds; < 0 when looped
    float volume;
    Vec3 position;
  };
  std::unordered_map<VoiceId, Voice> voices_;
  std::vector<PlayRecord> plays_;
  std::vector<VolumeRecord> volumes_;
  VoiceId next_ = 1;
  float listenerGain_ = 0;
  Vec3 listenerPos_;
};

}  // namespace isl
