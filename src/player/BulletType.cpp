/*
 * Converts ammunition types to names and raw integers to types, with a range check in both
 * directions.
 */
#include "player/BulletType.hpp"

namespace isl {

const char* BulletTypeName(BulletType t) {
  static const char* names[kBulletTypeCount] = {"Ammo_9", "Ammo_45", "Ammo_556", "Ammo_762",
                                                "Ammo_12Guage"};
  int i = static_cast<int>(t);
  return i >= 0 && i < kBulletTypeCount ? names[i] : "Ammo";
}

bool BulletTypeFromInt(int value, BulletType& out) {
  // On failure out keeps the value the caller gave it.
  if (value < 0 || value >= kBulletTypeCount) return false;
  out = static_cast<BulletType>(value);
  return true;
}

}  // namespace isl
