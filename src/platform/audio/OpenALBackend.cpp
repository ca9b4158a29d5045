/*
 * Maps voice ids to AL sources and clip ids to AL buffers, all living in one device and context.
 * The constructor leaves the context null on any failure, which ok() reports and the methods
 * respect. Play takes a source from the free list or makes one, and Stop or Update returns it
 * there once it is done. Update therefore has to run regularly for finished voices to be
 * reclaimed. Buffers stay cached until the destructor.
 */
#include "platform/audio/OpenALBackend.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>

#include <cstdlib>

#include "platform/core/Log.hpp"

namespace isl {

namespace {
// The header holds device and context as void* and so needs no AL headers; these two helpers
// restore the types.
ALCdevice* Dev(void* p) {
  return static_cast<ALCdevice*>(p);
}
ALCcontext* Ctx(void* p) {
  return static_cast<ALCcontext*>(p);
}
// Our z is forward; AL's forward is -z.
void ToAL(Vec3 v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}
constexpr size_t kMaxVoices = 128;

void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

// With no sound card, OpenAL Soft and the ALSA library it loads each print
// their failed attempts on stderr; the audio system logs the one line that
// matters. A user who set OpenAL's log level wants the libraries' own words.
bool QuietAudioLibraries() {
  if (std::getenv("ALSOFT_LOGLEVEL")) return false;
  // This has to happen before the first AL call, as OpenAL Soft reads the variable when it starts
  // up.
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  // Loaded now and kept, so OpenAL's own load of it finds the handler set.
  if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL)) {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
      set(&SilentAlsaError);
  }
  return true;
}

OpenALBackend::OpenALBackend(bool loopback, int rate) : loopback_(loopback) {
  // A function-local static runs its initialiser once per process, however many backends are made,
  // and here before any device call.
  static const bool quieted = QuietAudioLibraries();
  (void)quieted;
  if (loopback) {
    // Loopback is an extension, so its entry points are looked up at run time. Each early return
    // leaves context_ null.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (!open) return;
    device_ = open(nullptr);
    if (!device_) return;
    // A loopback device has no hardware format to follow, so the format is stated here. It must
    // match Render, which reserves two int16_t per frame. The final 0 ends the list.
    ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                      ALC_STEREO_SOFT,
                      ALC_FORMAT_TYPE_SOFT,
                      ALC_SHORT_SOFT,
                      ALC_FREQUENCY,
                      rate,
                      0};
    context_ = alcCreateContext(Dev(device_), attrs);
  } else {
    device_ = alcOpenDevice(nullptr);
    if (!device_) return;
    context_ = alcCreateContext(Dev(device_), nullptr);
  }
  if (!context_) {
    alcCloseDevice(Dev(device_));
    device_ = nullptr;
    return;
  }
  MakeCurrent();
  // Gain is min / (min + rolloff * (distance - min)), with distance clamped to min..max. With min
  // 2 and rolloff 1, a source 8 away plays at 2 / (2 + 6) = 0.25. Past the maximum distance the
  // gain stays level and does not drop to zero.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  // Nothing is heard until SetListener gives a gain.
  alListenerf(AL_GAIN, 0);
}

OpenALBackend::~OpenALBackend() {
  if (!context_) return;
  MakeCurrent();
  // Sources go before buffers, because AL refuses to delete a buffer that is still attached to a
  // source. The context is then released before it is destroyed, and the device is closed last.
  for (auto& [v, src] : voices_) {
    alSourceStop(src);
    alDeleteSources(1, &src);
  }
  for (unsigned src : freeSources_) alDeleteSources(1, &src);
  for (auto& [id, b] : buffers_) alDeleteBuffers(1, &b.id);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(Ctx(context_));
  alcCloseDevice(Dev(device_));
}

// AL calls act on the current context, which is shared by the whole process, so another backend
// may have changed it since the last call.
void OpenALBackend::MakeCurrent() const {
  if (alcGetCurrentContext() != Ctx(context_)) alcMakeContextCurrent(Ctx(context_));
}

unsigned OpenALBackend::BufferFor(const AudioClipPtr& clip) {
  auto it = buffers_.find(clip->id());
  if (it != buffers_.end()) return it->second.id;
  ALuint b = 0;
  alGenBuffers(1, &b);
  alBufferData(b, AL_FORMAT_MONO16, clip->samples().data(),
               static_cast<ALsizei>(clip->samples().size() * sizeof(int16_t)), clip->frequency());
  if (alGetError() != AL_NO_ERROR) {
    Log::Warning("cannot load the sound " + clip->name());
    alDeleteBuffers(1, &b);
    // The failure is not cached, so the next play of this clip tries again.
    return 0;
  }
  buffers_[clip->id()] = {clip, b};
  return b;
}

VoiceId OpenALBackend::Play(const VoiceParams& p) {
  if (!ok() || !p.clip || p.clip->sampleCount() == 0) return 0;
  MakeCurrent();
  // Finished voices count towards the limit until they are reclaimed, so sweep them before
  // refusing.
  if (voices_.size() >= kMaxVoices) Update(0);
  if (voices_.size() >= kMaxVoices) return 0;  // a flood of one-shots: drop the newest
  ALuint buf = BufferFor(p.clip);
  if (!buf) return 0;
  ALuint src = 0;
  if (!freeSources_.empty()) {
    src = freeSources_.back();
    freeSources_.pop_back();
  } else {
    alGenSources(1, &src);
    if (alGetError() != AL_NO_ERROR) return 0;
  }
  // A reused source still carries its last voice's settings, so each one is written again here,
  // whether the source is new or not.
  alSourcei(src, AL_BUFFER, static_cast<ALint>(buf));
  alSourcef(src, AL_GAIN, Clamp01(p.volume));
  alSourcei(src, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
  ALfloat pos[3] = {0, 0, 0};
  if (p.spatial) ToAL(p.position, pos);
  // A flat voice sits at offset zero from the listener with no rolloff, so it follows the listener
  // and keeps its volume.
  alSourcei(src, AL_SOURCE_RELATIVE, p.spatial ? AL_FALSE : AL_TRUE);
  alSourcefv(src, AL_POSITION, pos);
  alSourcef(src, AL_REFERENCE_DISTANCE, p.minDistance);
  alSourcef(src, AL_MAX_DISTANCE, p.maxDistance);
  alSourcef(src, AL_ROLLOFF_FACTOR, p.spatial ? 1.0f : 0.0f);
  alSourcePlay(src);
  VoiceId id = next_++;
  // 0 means no voice, so the counter skips it when it wraps.
  if (next_ == 0) next_ = 1;
  voices_[id] = src;
  return id;
}

void OpenALBackend::Stop(VoiceId v) {
  auto it = voices_.find(v);
  if (it == voices_.end()) return;
  MakeCurrent();
  alSourceStop(it->second);
  // AL accepts a buffer change only on a source that is not playing or paused, so the stop comes
  // first. Detaching leaves the pooled source tied to no clip.
  alSourcei(it->second, AL_BUFFER, 0);
  freeSources_.push_back(it->second);
  voices_.erase(it);
}

bool OpenALBackend::IsPlaying(VoiceId v) const {
  auto it = voices_.find(v);
  if (it == voices_.end()) return false;
  MakeCurrent();
  ALint state = AL_STOPPED;
  alGetSourcei(it->second, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING || state == AL_INITIAL;
}

void OpenALBackend::SetVolume(VoiceId v, float volume) {
  auto it = voices_.find(v);
  if (it == voices_.end()) return;
  MakeCurrent();
  alSourcef(it->second, AL_GAIN, Clamp01(volume));
}

void OpenALBackend::SetPosition(VoiceId v, Vec3 position) {
  auto it = voices_.find(v);
  if (it == voices_.end()) return;
  MakeCurrent();
  ALint relative = AL_FALSE;
  alGetSourcei(it->second, AL_SOURCE_RELATIVE, &relative);
  // A flat voice's position is an offset from the listener, so a world position would push it away
  // from the centre.
  if (relative) return;
  ALfloat p[3];
  ToAL(position, p);
  alSourcefv(it->second, AL_POSITION, p);
}

void OpenALBackend::SetListener(Vec3 position, Quat rotation, float gain) {
  if (!ok()) return;
  MakeCurrent();
  ALfloat p[3], at[3], up[3];
  ToAL(position, p);
  // The rotation is applied in our axes and only the result is converted. With no rotation,
  // forward (0, 0, 1) becomes (0, 0, -1), AL's own forward.
  ToAL(rotation * Vec3::Forward(), at);
  ToAL(rotation * Vec3::Up(), up);
  ALfloat orient[6] = {at[0], at[1], at[2], up[0], up[1], up[2]};
  alListenerfv(AL_POSITION, p);
  alListenerfv(AL_ORIENTATION, orient);
  alListenerf(AL_GAIN, gain);
}

void OpenALBackend::Update(float) {
  if (!ok()) return;
  MakeCurrent();
  for (auto it = voices_.begin(); it != voices_.end();) {
    ALint state = AL_STOPPED;
    alGetSourcei(it->second, AL_SOURCE_STATE, &state);
    // Only stopped sources are taken back; looping ones never reach this state by themselves.
    if (state == AL_STOPPED) {
      alSourcei(it->second, AL_BUFFER, 0);
      freeSources_.push_back(it->second);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

std::vector<int16_t> OpenALBackend::Render(int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  if (!ok() || !loopback_ || frames <= 0) return out;
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
      alcGetProcAddress(Dev(device_), "alcRenderSamplesSOFT"));
  if (render) render(Dev(device_), out.data(), frames);
  return out;
}

}  // namespace isl
