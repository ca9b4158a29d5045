#include "platform/render/QualitySettings.hpp"

#include <cmath>

#include "platform/core/Math.hpp"

namespace isl {

const QualityPreset& QualityPresetFor(int level) {
  // Draw and shadow reach grow with the level; fog hides the draw distance's edge.
  static const QualityPreset presets[kQualityLevelCount] = {
      {"Very Low", 0, 0, false, 300, 0.25f, 0.5f},
      {"Low", 512, 30, false, 450, 0.5f, 0.65f},
      {"Medium", 1024, 50, false, 650, 0.75f, 0.8f},
      {"High", 2048, 80, true, 900, 1.0f, 1.2f},
      {"Very High", 2048, 120, true, 1300, 1.0f, 1.8f},
      {"Ultra", 4096, 160, true, 2000, 1.25f, 2.6f},
  };
  return presets[Clamp(level, 0, kQualityLevelCount - 1)];
}

int ScaledParticleCount(int count, float multiplier) {
  if (count <= 0) return 0;
  int n = static_cast<int>(std::lround(count * multiplier));
  return n < 1 ? 1 : n;
}

}  // namespace isl
