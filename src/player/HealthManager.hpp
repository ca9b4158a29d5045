// The common base of everything the player's shots can hurt (bots, training
// targets). The player itself is not one: it is damaged through its own
// health holder.
#pragma once

#include "platform/core/Math.hpp"
#include "platform/scene/Behaviour.hpp"

namespace isl {

class HealthManager : public Behaviour {
 public:
  HealthManager() = default;
  HealthManager(const HealthManager& o) = default;

  /// location: the world point hit; direction: the unit shot direction;
  /// damage: health points. The base ignores the hit.
  virtual void TakeDamage(Vec3 location, Vec3 direction, float damage) {
    (void)location;
    (void)direction;
    (void)damage;
  }
};

}  // namespace isl
