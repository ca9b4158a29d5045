#include "platform/render/ColorCorrectionCurves.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.hpp"

namespace isl {

float EvaluateToneCurve(const AnimationCurve& curve, float level) {
  if (curve.length() == 0) return Clamp01(level);
  return Clamp01(curve.Evaluate(level));
}

AnimationCurve SmoothCurveThrough(std::vector<Keyframe> k) {
  std::sort(k.begin(), k.end(), [](auto& a, auto& b) { return a.time < b.time; });
  for (size_t j = 0; j < k.size(); ++j) {
    size_t lo = j > 0 ? j - 1 : j, hi = j + 1 < k.size() ? j + 1 : j;
    float dt = k[hi].time - k[lo].time;
    float slope = dt > 1e-6f ? (k[hi].value - k[lo].value) / dt : 0.0f;
    k[j].inTangent = k[j].outTangent = slope;
  }
  return AnimationCurve(std::move(k));
}

ColorCorrectionCurves::ColorCorrectionCurves() {
  // A gentle S-curve: deeper shadows, brighter highlights; blue a touch lifted.
  AnimationCurve s = SmoothCurveThrough({{0, 0}, {0.25f, 0.2f}, {0.75f, 0.83f}, {1, 1}});
  redChannel = s;
  greenChannel = s;
  blueChannel = SmoothCurveThrough({{0, 0.02f}, {0.25f, 0.22f}, {0.75f, 0.83f}, {1, 1}});
}

std::array<uint8_t, 256 * 3> ColorCorrectionCurves::BuildLookup() const {
  std::array<uint8_t, 256 * 3> lut{};
  const AnimationCurve* ch[3] = {&redChannel, &greenChannel, &blueChannel};
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c)
      lut[i * 3 + c] =
          static_cast<uint8_t>(std::lround(EvaluateToneCurve(*ch[c], i / 255.0f) * 255.0f));
  return lut;
}

Color ColorCorrectionCurves::Apply(Color c) const {
  Color o{EvaluateToneCurve(redChannel, c.r), EvaluateToneCurve(greenChannel, c.g),
          EvaluateToneCurve(blueChannel, c.b), c.a};
  float luma = 0.299f * o.r + 0.587f * o.g + 0.114f * o.b;
  auto sat = [&](float v) { return Clamp01(luma + (v - luma) * saturation); };
  return {sat(o.r), sat(o.g), sat(o.b), c.a};
}

}  // namespace isl
