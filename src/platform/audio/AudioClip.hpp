// A sound: mono 16-bit PCM at a sample rate, with a name (what tests and the
// null backend record). Clips are shared and never change once made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace isl {

class AudioClip {
 public:
  AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples);
  /// From floats in [-1, 1] (clipped).
  static std::shared_ptr<const AudioClip> FromFloats(std::string name, int sampleRate,
                                                     const std::vector<float>& samples);

  const std::string& name() const { return name_; }
  int frequency() const { return sampleRate_; }
  const std::vector<int16_t>& samples() const { return samples_; }
  int sampleCount() const { return static_cast<int>(samples_.size()); }
  /// Seconds.
  float length() const;
  uint64_t id() const { return id_; }

 private:
  std::string name_;
  int sampleRate_;
  std::vector<int16_t> samples_;
  uint64_t id_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace isl
