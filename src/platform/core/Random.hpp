// Seedable random stream. The application owns one per match so that a seed
// replays a match draw for draw.
#pragma once

#include <cstdint>

#include "platform/core/Math.hpp"

namespace isl {

class Random {
 public:
  explicit Random(uint64_t seed = 0x1234abcdULL) { Seed(seed); }
  void Seed(uint64_t seed);
  uint64_t NextU64();
  /// Uniform float in [0, 1).
  float Value();
  /// Uniform float in [a, b] (inclusive, as a runtime's Range does).
  float Range(float a, float b);
  /// Uniform integer in [a, b); returns a when b <= a.
  int Range(int a, int b);
  /// Uniform point inside the unit sphere.
  Vec3 InsideUnitSphere();
  /// Uniform point inside the unit circle.
  Vec2 InsideUnitCircle();
  uint64_t seed() const { return seed_; }

 private:
  uint64_t seed_ = 0;
  uint64_t s_[4] = {};
};

}  // namespace isl
