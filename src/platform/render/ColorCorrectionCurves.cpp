#include "platform/render/ColorCorrectionCurves.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.hpp"

namespace isl {

float EvaluateCurve(const std::vector<CurveKey>& keysIn, float t) {
  if (keysIn.empty()) return Clamp01(t);
  std::vector<CurveKey> k = keysIn;
  std::sort(k.begin(), k.end(), [](auto& a, auto& b) { return a.time < b.time; });
  if (t <= k.front().time) return Clamp01(k.front().value);
  if (t >= k.back().time) return Clamp01(k.back().value);
  size_t i = 0;
  while (i + 1 < k.size() && k[i + 1].time < t) ++i;
  const CurveKey& a = k[i];
  const CurveKey& b = k[i + 1];
  float span = b.time - a.time;
  if (span <= 1e-6f) return Clamp01(b.value);
  float u = (t - a.time) / span;
  // Tangents from the neighbours (one-sided at the ends), scaled to this span.
  auto slope = [&](size_t j) {
    size_t lo = j > 0 ? j - 1 : j, hi = j + 1 < k.size() ? j + 1 : j;
    float dt = k[hi].time - k[lo].time;
    return dt > 1e-6f ? (k[hi].value - k[lo].value) / dt : 0.0f;
  };
  float m0 = slope(i) * span, m1 = slope(i + 1) * span;
  float u2 = u * u, u3 = u2 * u;
  float v = (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * m0 +
            (-2 * u3 + 3 * u2) * b.value + (u3 - u2) * m1;
  return Clamp01(v);
}

ColorCorrectionCurves::ColorCorrectionCurves() {
  // A gentle S-curve: deeper shadows, brighter highlights; blue a touch lifted.
  std::vector<CurveKey> s = {{0, 0}, {0.25f, 0.2f}, {0.75f, 0.83f}, {1, 1}};
  redChannel = s;
  greenChannel = s;
  blueChannel = {{0, 0.02f}, {0.25f, 0.22f}, {0.75f, 0.83f}, {1, 1}};
}

std::array<uint8_t, 256 * 3> ColorCorrectionCurves::BuildLookup() const {
  std::array<uint8_t, 256 * 3> lut{};
  const std::vector<CurveKey>* ch[3] = {&redChannel, &greenChannel, &blueChannel};
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c)
      lut[i * 3 + c] =
          static_cast<uint8_t>(std::lround(EvaluateCurve(*ch[c], i / 255.0f) * 255.0f));
  return lut;
}

Color ColorCorrectionCurves::Apply(Color c) const {
  Color o{EvaluateCurve(redChannel, c.r), EvaluateCurve(greenChannel, c.g),
          EvaluateCurve(blueChannel, c.b), c.a};
  float luma = 0.299f * o.r + 0.587f * o.g + 0.114f * o.b;
  auto sat = [&](float v) { return Clamp01(luma + (v - luma) * saturation); };
  return {sat(o.r), sat(o.g), sat(o.b), c.a};
}

}  // namespace isl
