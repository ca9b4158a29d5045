/*
 * Makes mono clips from 16-bit samples or floats and numbers each one it constructs.
 */
#include "platform/audio/AudioClip.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace isl {

namespace {
uint64_t NextClipId() {
  // Atomic, so clips made on different threads get different numbers; counting starts at 1.
  static std::atomic<uint64_t> next{1};
  return next++;
}
}  // namespace

// A sample rate of zero or less becomes 22050, which keeps length() from dividing by zero.
AudioClip::AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate > 0 ? sampleRate : 22050),
      samples_(std::move(samples)),
      id_(NextClipId()) {}

AudioClipPtr AudioClip::FromFloats(std::string name, int sampleRate, const std::vector<float>& in) {
  std::vector<int16_t> pcm(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    // NaN and infinities become silence. In range, 0.5 gives 16384 and -1 gives -32767, so -32768
    // is not produced.
    float v = std::isfinite(in[i]) ? std::clamp(in[i], -1.0f, 1.0f) : 0.0f;
    pcm[i] = static_cast<int16_t>(std::lround(v * 32767.0f));
  }
  return std::make_shared<AudioClip>(std::move(name), sampleRate, std::move(pcm));
}

float AudioClip::length() const {
  return static_cast<float>(samples_.size()) / sampleRate_;
}

}  // namespace isl
