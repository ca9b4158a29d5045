// The main camera's colour-correction effect: one tone curve per channel and
// a saturation factor, applied as a full-screen pass after the 3D scene while
// the component is enabled. Put it on the camera's node.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/AnimationCurve.hpp"
#include "platform/core/Color.hpp"
#include "platform/scene/Component.hpp"

namespace isl {

/// A tone curve: input level 0..1 to output level, clamped to [0, 1]; a curve
/// without keys leaves the channel as it is.
float EvaluateToneCurve(const AnimationCurve& curve, float level);

/// A curve through the points with Catmull-Rom tangents (a smooth S from a few points).
AnimationCurve SmoothCurveThrough(std::vector<Keyframe> points);

class ColorCorrectionCurves : public Component {
 public:
  ISL_CLONEABLE(ColorCorrectionCurves)
  ColorCorrectionCurves();

  AnimationCurve redChannel, greenChannel, blueChannel;
  float saturation = 1.15f;

  /// 256 RGB entries: the curves sampled at every 8-bit level.
  std::array<uint8_t, 256 * 3> BuildLookup() const;
  /// The effect on one colour (curves, then saturation), as the pass computes it.
  Color Apply(Color c) const;
};

}  // namespace isl
