// The six renderer quality presets (0 lowest to 5 highest) and what each
// one sets: shadow map size and reach, draw distance, detail distances and particle budget.
#pragma once

#include <string>

namespace isl {

struct QualityPreset {
  std::string name;
  int shadowResolution;      // texels per side of the sun's shadow map; 0: no shadows
  float shadowDistance;      // metres from the camera that receive shadows
  bool softShadows;          // 3x3 filtered lookups instead of one
  float drawDistance;        // metres: the far limit of every camera and of culling
  float particleMultiplier;  // scales emitted counts and particle budgets
  float detailScale;         // scales level-of-detail and per-object cull distances
};

constexpr int kQualityLevelCount = 6;

/// The preset of `level`, clamped to [0, 5].
const QualityPreset& QualityPresetFor(int level);

/// Particles an Emit(count) produces under `multiplier`: none for none, else at least one.
int ScaledParticleCount(int count, float multiplier);

}  // namespace isl
