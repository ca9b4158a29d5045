#include "platform/render/QualitySettings.hpp"

#include <cmath>

#include "platform/core/Math.hpp"

namespace isl {

const QualityPreset& QualityPresetFor(int level) {
  static const QualityPreset presets[kQualityLevelCount] = {
      {"Very Low", 0, 0, false, 250, 0.25f},      {"Low", 512, 30, false, 400, 0.5f},
      {"Medium", 1024, 50, false, 600, 0.75f},    {"High", 2048, 80, true, 900, 1.0f},
      {"Very High", 2048, 120, true, 1300, 1.0f}, {"Ultra", 4096, 160, true, 2000, 1.25f},
  };
  return presets[Clamp(level, 0, kQualityLevelCount - 1)];
}

int ScaledParticleCount(int count, float multiplier) {
  if (count <= 0) return 0;
  int n = static_cast<int>(std::lround(count * multiplier));
  return n < 1 ? 1 : n;
}

}  // namespace isl
