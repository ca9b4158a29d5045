/*
 * Chooses a sound output at construction and then keeps it in step with the scene. Sources and
 * listeners sign in and out through the register and enable calls, and are held as Refs that can
 * go empty, so the lists are pruned or checked before a Ref is used. Each EndOfFrame passes on the
 * listener first, then lets every live source sync its voices, and advances the backend last.
 */
#include "platform/audio/AudioSystem.hpp"

#include <algorithm>

#include "platform/app/Application.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/NullAudioBackend.hpp"
#include "platform/audio/OpenALBackend.hpp"
#include "platform/core/Log.hpp"

namespace isl {

AudioSystem::AudioSystem(Application& app) : app_(app) {
  if (!app.config().headless) {
    auto al = std::make_unique<OpenALBackend>();
    if (al->ok()) {
      backend_ = std::move(al);
      return;
    }
    Log::Warning("no sound device could be opened: playing without sound");
  }
  auto null = std::make_unique<NullAudioBackend>();
  null_ = null.get();
  backend_ = std::move(null);
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> b) {
  if (!b) return;
  backend_ = std::move(b);
  // The cast gives null for other backends, so null_ does not keep pointing at the one just
  // destroyed.
  null_ = dynamic_cast<NullAudioBackend*>(backend_.get());
}

VoiceId AudioSystem::PlayClipAtPoint(const AudioClipPtr& clip, Vec3 position, float volume) {
  VoiceParams p;
  p.clip = clip;
  p.volume = Clamp01(volume);
  p.spatial = true;
  p.position = position;
  return backend_->Play(p);
}

void AudioSystem::Register(AudioSource& s) {
  for (auto& r : sources_)
    if (r.get() == &s) return;
  sources_.push_back(Ref<AudioSource>(s));
}

void AudioSystem::Unregister(AudioSource& s) {
  std::erase_if(sources_, [&](const Ref<AudioSource>& r) { return !r || r.get() == &s; });
}

void AudioSystem::ListenerEnabled(AudioListener& l) {
  // Removing it first avoids a duplicate and moves a re-enabled listener to the back, where
  // listener() starts looking.
  ListenerDisabled(l);
  listeners_.push_back(Ref<AudioListener>(l));
}

void AudioSystem::ListenerDisabled(AudioListener& l) {
  std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return !r || r.get() == &l; });
}

AudioListener* AudioSystem::listener() const {
  for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
    if (AudioListener* l = it->get(); l && l->isActiveAndEnabled()) return l;
  return nullptr;
}

void AudioSystem::KeepOnlyListener(AudioListener* keep) {
  // Disabling one leaves the list: walk a copy.
  others_.clear();
  for (auto& r : listeners_)
    if (r && r.get() != keep) others_.push_back(r);
  for (auto& r : others_)
    if (AudioListener* l = r.get()) l->set_enabled(false);
  others_.clear();
  if (keep) keep->set_enabled(true);
}

void AudioSystem::EndOfFrame() {
  if (AudioListener* l = listener())
    backend_->SetListener(l->node().position(), l->node().rotation(), 1);
  else
    backend_->SetListener({}, Quat::Identity(), 0);
  // Empty Refs must go before the next loop, which dereferences each one unchecked.
  std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
  for (auto& r : sources_) r->SyncVoices(*backend_);
  // Unscaled time is passed, so voices timed by the backend do not follow the game's time scale.
  backend_->Update(app_.time().unscaledDeltaTime());
}

VoiceId PlayClipAtPoint(Application& app, const AudioClipPtr& clip, Vec3 position, float volume) {
  return app.System<AudioSystem>().PlayClipAtPoint(clip, position, volume);
}

}  // namespace isl
