/*
 * Produces the random stream: Seed spreads one number over four state words, and NextU64 turns
 * them into the next 64 bits. The float, integer and point functions draw from it, so the order of
 * calls decides what each one gets.
 */
#include "platform/core/Random.hpp"

namespace isl {

static uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

void Random::Seed(uint64_t seed) {
  seed_ = seed;
  uint64_t x = seed;
  // SplitMix moves x on at each call, so the four words differ and cannot all be zero, a state the
  // generator would never leave.
  for (auto& s : s_) s = SplitMix(x);
}

uint64_t Random::NextU64() {
  // xoshiro256**
  uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

float Random::Value() { return static_cast<float>(NextU64() >> 40) / 16777216.0f; }

float Random::Range(float a, float b) {
  // 24 bits over [0, 1] inclusive so b itself can come up.
  float u = static_cast<float>(NextU64() >> 40) / 16777215.0f;
  return a + (b - a) * u;
}

int Random::Range(int a, int b) {
  // Returns without a draw, so an empty range does not advance the stream.
  if (b <= a) return a;
  // Widened to 64 bits because b - a can overflow an int.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  return static_cast<int>(a + static_cast<int64_t>(NextU64() % span));
}

Vec3 Random::InsideUnitSphere() {
  for (;;) {
    Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    // Points in the corners of the cube are thrown away, so the number of draws varies from call
    // to call.
    if (p.SqrLength() <= 1.0f) return p;
  }
}

Vec2 Random::InsideUnitCircle() {
  for (;;) {
    Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.SqrLength() <= 1.0f) return p;
  }
}

}  // namespace isl
