// The audio runtime: owns the backend (OpenAL Soft in a window; the null
// backend headless, in tests, and when no sound device opens, with one
// warning), keeps the enabled listener and the playing sources' positions in
// step once a frame (EndOfFrame), and plays clips at points in the world.
#pragma once

#include <memory>
#include <vector>

#include "platform/app/RuntimeSystem.hpp"
#include "platform/app/SystemOrder.hpp"
#include "platform/audio/AudioBackend.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {

class Application;
class AudioListener;
class AudioSource;
class NullAudioBackend;

class AudioSystem : public RuntimeSystem {
 public:
  explicit AudioSystem(Application& app);
  ~AudioSystem() override;
  int order() const override { return SystemOrder::kAudio; }

  AudioBackend& backend() { return *backend_; }
  /// The null backend when it is the one in use (headless, tests), else nullptr.
  NullAudioBackend* nullBackend() const { return null_; }
  /// Replaces the backend (tests); voices of the old one are dropped.
  void UseBackend(std::unique_ptr<AudioBackend> b);

  /// A one-shot placed in the world at `position`, at `volume` (0 to 1).
  VoiceId PlayClipAtPoint(const AudioClipPtr& clip, Vec3 position, float volume = 1);

  void Register(AudioSource& s);
  void Unregister(AudioSource& s);
  void ListenerEnabled(AudioListener& l);
  void ListenerDisabled(AudioListener& l);
  /// The listener that hears: the most recently enabled one still enabled.
  AudioListener* listener() const;
  /// Disables every enabled listener but `keep`, and enables `keep` (when
  /// given): one ear while cameras change rigs, without a scene search.
  void KeepOnlyListener(AudioListener* keep);

  void EndOfFrame() override;

 private:
  Application& app_;
  std::unique_ptr<AudioBackend> backend_;
  NullAudioBackend* null_ = nullptr;
  std::vector<Ref<AudioSource>> sources_;
  std::vector<Ref<AudioListener>> listeners_;
  std::vector<Ref<AudioListener>> others_;  // scratch of KeepOnlyListener
};

/// Shorthand for game code.
VoiceId PlayClipAtPoint(Application& app, const AudioClipPtr& clip, Vec3 position,
                        float volume = 1);

}  // namespace isl
