// Surface friction of a collider. Frictions are coefficients, usually 0 to 1;
// a contact combines the two surfaces' values by multiplying them, so 0 on
// either side slides freely.
#pragma once

namespace isl {

struct PhysicMaterial {
  /// Friction while sliding.
  float dynamicFriction = 0.6f;
  /// Friction holding a resting contact in place.
  float staticFriction = 0.6f;
  /// 0 (no bounce) to 1.
  float bounciness = 0.0f;
  bool operator==(const PhysicMaterial&) const = default;
};

}  // namespace isl
