// The main camera's colour-correction effect: one tone curve per channel and
// a saturation factor, applied as a full-screen pass after the 3D scene while
// the component is enabled. Put it on the camera's node.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Color.hpp"
#include "platform/scene/Component.hpp"

namespace isl {

struct CurveKey {
  float time = 0;   // input level, 0 to 1
  float value = 0;  // output level, 0 to 1
};

/// Smooth (Catmull-Rom) curve through the keys, sorted by time; flat outside
/// them; no keys is the identity. Output clamped to [0, 1].
float EvaluateCurve(const std::vector<CurveKey>& keys, float t);

class ColorCorrectionCurves : public Component {
 public:
  ISL_CLONEABLE(ColorCorrectionCurves)
  ColorCorrectionCurves();

  std::vector<CurveKey> redChannel, greenChannel, blueChannel;
  float saturation = 1.15f;

  /// 256 RGB entries: the curves sampled at every 8-bit level.
  std::array<uint8_t, 256 * 3> BuildLookup() const;
  /// The effect on one colour (curves, then saturation), as the pass computes it.
  Color Apply(Color c) const;
};

}  // namespace isl
