// Small sound synthesis toolkit for the game's clips: oscillators, noise,
// envelopes, filters and mixing on float buffers at one sample rate. Every
// function is deterministic (noise takes a seed), so clips are the same on
// every run.
#pragma once

#include <cstdint>
#include <vector>

namespace isl::synth {

constexpr int kRate = 22050;
using Buffer = std::vector<float>;

enum class Wave { Sine, Square, Saw, Triangle };

/// A tone gliding exponentially from f0 to f1 Hz over `seconds`.
Buffer Tone(Wave wave, float f0, float f1, float seconds, float amplitude = 1);
/// White noise.
Buffer Noise(float seconds, uint32_t seed, float amplitude = 1);
/// Silence.
Buffer Silence(float seconds);

/// Attack (linear), then exponential decay with the given time constant.
void Envelope(Buffer& b, float attack, float decayTime);
/// Attack, hold at full, linear release over the rest.
void AttackHoldRelease(Buffer& b, float attack, float hold);
/// One-pole filters; cutoff in Hz.
void LowPass(Buffer& b, float cutoff);
void HighPass(Buffer& b, float cutoff);
/// Soft clipping, for punch.
void Drive(Buffer& b, float amount);
void Gain(Buffer& b, float g);
/// Adds `src` into `dst` from `atSeconds` (dst grows as needed).
void MixInto(Buffer& dst, const Buffer& src, float atSeconds = 0, float gain = 1);
/// Scales so the loudest sample is `peak`.
void Normalize(Buffer& b, float peak = 0.9f);
/// Short fades at both ends, so a clip never clicks.
void Declick(Buffer& b, float seconds = 0.004f);

/// Frequency of a note: semitones from A4 (440 Hz).
float Note(int semitonesFromA4);

}  // namespace isl::synth
