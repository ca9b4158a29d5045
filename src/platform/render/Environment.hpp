// The look of the world a scene sets once: sun, ambient light, sky gradient,
// fog and sea. Put one on any node; the renderer uses the first active one
// in the loaded scenes (active scene first) and these defaults without one.
#pragma once

#include "platform/core/Color.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Component.hpp"

namespace isl {

class Environment : public Component {
 public:
  ISL_CLONEABLE(Environment)
  void OnEnable() override;
  void OnDisable() override;

  /// Direction the sunlight travels (downwards), normalised when used.
  Vec3 sunDirection{-0.4f, -0.8f, 0.45f};
  Color sunColor{1.0f, 0.95f, 0.85f};
  float sunIntensity = 1.0f;
  /// Hemisphere ambient: light from above and bounced from below.
  Color ambientSky{0.55f, 0.62f, 0.72f};
  Color ambientGround{0.35f, 0.32f, 0.28f};
  float ambientIntensity = 0.55f;
  // Sky gradient by view height: horizon, then zenith; below the horizon fades to skyGround.
  Color skyZenith{0.22f, 0.45f, 0.82f};
  Color skyHorizon{0.72f, 0.84f, 0.95f};
  Color skyGround{0.55f, 0.62f, 0.66f};
  // Linear fog in metres from the camera, towards the horizon colour.
  bool fog = true;
  float fogStart = 120;
  float fogEnd = 600;
  // The sea: a plane at seaLevel out to the horizon.
  bool sea = true;
  float seaLevel = 0;
  Color seaColor{0.10f, 0.38f, 0.55f, 0.88f};
};

}  // namespace isl
