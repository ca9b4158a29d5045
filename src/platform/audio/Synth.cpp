/*
 * Generates and shapes mono float samples. Tone, Noise and Silence create a buffer, the shaping
 * functions change one in place, and MixInto layers one onto another. Lengths and offsets in
 * seconds all pass through Count, so they round the same way.
 */
#include "platform/audio/Synth.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.hpp"

namespace isl::synth {

namespace {
// Rounds down and treats negative times as zero: 0.004 s * 22050 = 88.2 gives 88 samples.
size_t Count(float seconds) {
  return static_cast<size_t>(std::max(0.0f, seconds) * kRate);
}
}  // namespace

Buffer Tone(Wave wave, float f0, float f1, float seconds, float amplitude) {
  Buffer b(Count(seconds));
  double phase = 0;
  float n = static_cast<float>(std::max<size_t>(1, b.size()));
  for (size_t i = 0; i < b.size(); ++i) {
    float t = i / n;
    // Equal times give equal frequency ratios: from 220 to 880 Hz the midpoint is 220 * 4^0.5 =
    // 440. Both frequencies must be above zero.
    float f = f0 * std::pow(f1 / f0, t);
    // Adding up the phase keeps the wave continuous while the frequency changes. Wrapping it to
    // 0..1 keeps precision over long tones.
    phase += f / kRate;
    phase -= std::floor(phase);
    float p = static_cast<float>(phase), v = 0;
    switch (wave) {
      case Wave::Sine:
        v = std::sin(2 * kPi * p);
        break;
      case Wave::Square:
        v = p < 0.5f ? 1.0f : -1.0f;
        break;
      case Wave::Saw:
        v = 2 * p - 1;
        break;
      case Wave::Triangle:
        // Phase 0 gives -1, 0.25 gives 0 and 0.5 gives 1.
        v = 1 - 4 * std::fabs(p - 0.5f);
        break;
    }
    b[i] = v * amplitude;
  }
  return b;
}

Buffer Noise(float seconds, uint32_t seed, float amplitude) {
  Buffer b(Count(seconds));
  // The xorshift below would stay at 0 forever from a zero state, so seed 0 acts as seed 1.
  uint32_t s = seed ? seed : 1;
  for (auto& v : b) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    v = (static_cast<float>(s) / 4294967295.0f * 2 - 1) * amplitude;
  }
  return b;
}

Buffer Silence(float seconds) {
  return Buffer(Count(seconds));
}

void Envelope(Buffer& b, float attack, float decayTime) {
  size_t a = Count(attack);
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float g =
        i < a ? static_cast<float>(i) / a : std::exp(-(t - attack) / std::max(1e-4f, decayTime));
    b[i] *= g;
  }
}

void AttackHoldRelease(Buffer& b, float attack, float hold) {
  size_t a = Count(attack), h = Count(attack + hold);
  for (size_t i = 0; i < b.size(); ++i) {
    // With 10 samples, a = 2 and h = 6, the gains run 0, 0.5, four at 1, then 1, 0.75, 0.5, 0.25.
    float g = i < a   ? static_cast<float>(i) / a
              : i < h ? 1.0f
                      : 1.0f - static_cast<float>(i - h) / std::max<size_t>(1, b.size() - h);
    b[i] *= g;
  }
}

void LowPass(Buffer& b, float cutoff) {
  // k is the share of the gap to the input closed per sample, about 0.22 at 1000 Hz.
  float rc = 1.0f / (2 * kPi * cutoff), dt = 1.0f / kRate, k = dt / (rc + dt);
  float y = 0;
  for (auto& v : b) v = y = y + k * (v - y);
}

void HighPass(Buffer& b, float cutoff) {
  float rc = 1.0f / (2 * kPi * cutoff), dt = 1.0f / kRate, k = rc / (rc + dt);
  float y = 0, prev = 0;
  for (auto& v : b) {
    float x = v;
    y = k * (y + x - prev);
    prev = x;
    v = y;
  }
}

void Drive(Buffer& b, float amount) {
  for (auto& v : b) v = std::tanh(v * amount);
}

void Gain(Buffer& b, float g) {
  for (auto& v : b) v *= g;
}

void MixInto(Buffer& dst, const Buffer& src, float at, float gain) {
  size_t off = Count(at);
  if (dst.size() < off + src.size()) dst.resize(off + src.size());
  for (size_t i = 0; i < src.size(); ++i) dst[off + i] += src[i] * gain;
}

void Normalize(Buffer& b, float peak) {
  float m = 0;
  for (float v : b) m = std::max(m, std::fabs(v));
  // A silent or nearly silent buffer is left alone, which avoids dividing by zero.
  if (m > 1e-6f) Gain(b, peak / m);
}

void Declick(Buffer& b, float seconds) {
  // Limiting each fade to half the buffer keeps the two from overlapping in a very short clip.
  size_t n = std::min(Count(seconds), b.size() / 2);
  for (size_t i = 0; i < n; ++i) {
    float g = static_cast<float>(i) / n;
    b[i] *= g;
    b[b.size() - 1 - i] *= g;
  }
}

float Note(int semis) {
  return 440.0f * std::pow(2.0f, semis / 12.0f);
}

}  // namespace isl::synth
