// The five ammunition types. Weapons, ammunition boxes and the player's
// pools are keyed by them; the numbering is fixed (saved scenes and loot
// tables use it).
#pragma once

namespace isl {

enum class BulletType { Ammo_9 = 0, Ammo_45 = 1, Ammo_556 = 2, Ammo_762 = 3, Ammo_12Guage = 4 };

constexpr int kBulletTypeCount = 5;

/// "Ammo_9", ... ("Ammo" for a value out of range).
const char* BulletTypeName(BulletType t);
/// 0 to 4 as a type; false for any other value.
bool BulletTypeFromInt(int value, BulletType& out);

}  // namespace isl
