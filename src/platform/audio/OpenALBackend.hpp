// Sound through OpenAL Soft: one AL buffer per clip (made on first play),
// one AL source per voice, reclaimed when it stops. World positions are
// given to AL with z negated, as AL's axes are right-handed and ours are not.
// A loopback device renders into memory instead of a sound card (for tests).
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.hpp"

namespace isl {

/// Unless the user set ALSOFT_LOGLEVEL: sets it to 0 and silences the ALSA
/// library's error printer, so a machine without sound prints nothing of
/// theirs. Returns whether it did. The backend calls it once before opening.
bool QuietAudioLibraries();

class OpenALBackend : public AudioBackend {
 public:
  /// Opens the default output device, or a loopback device rendering stereo
  /// 16-bit at `loopbackRate`. Check ok() after.
  explicit OpenALBackend(bool loopback = false, int loopbackRate = 44100);
  ~OpenALBackend() override;
  OpenALBackend(const OpenALBackend&) = delete;
  OpenALBackend& operator=(const OpenALBackend&) = delete;

  bool ok() const { return context_ != nullptr; }
  const char* name() const override { return "openal"; }
  VoiceId Play(const VoiceParams& p) override;
  void Stop(VoiceId v) override;
  bool IsPlaying(VoiceId v) const override;
  void SetVolume(VoiceId v, float volume) override;
  void SetPosition(VoiceId v, Vec3 position) override;
  void SetListener(Vec3 position, Quat rotation, float gain) override;
  void Update(float unscaledDt) override;

  /// Loopback only: renders `frames` stereo frames of the mix.
  std::vector<int16_t> Render(int frames);
  int voiceCount() const { return static_cast<int>(voices_.size()); }

 private:
  unsigned BufferFor(const AudioClipPtr& clip);
  void MakeCurrent() const;

  void* device_ = nullptr;   // ALCdevice*
  void* context_ = nullptr;  // ALCcontext*
  bool loopback_ = false;
  struct Buffer {
    AudioClipPtr clip;  // keeps the PCM alive as long as AL may read it
    unsigned id;
  };
  std::unordered_map<uint64_t, Buffer> buffers_;
  std::unordered_map<VoiceId, unsigned> voices_;
  std::vector<unsigned> freeSources_;
  VoiceId next_ = 1;
};

}  // namespace isl
