// Weapon, loot and vehicle models as data (see ModelParts.hpp).
//
// Weapon frame: the right hand's grip at the origin, the barrel along +z, up
// +y. `muzzle` is where shots and flashes start; `rightGrip`, `leftGrip` and
// `rightElbow` are the hand and elbow targets the hand IK reaches for.
#pragma once

#include <string>
#include <vector>

#include "content/ModelParts.hpp"

namespace isl::content {

enum class WeaponModelKind { Pistol, SubmachineGun, AssaultRifle, MarksmanRifle, Shotgun };

struct WeaponModel {
  WeaponModelKind kind = WeaponModelKind::Pistol;
  ModelData model;  // model.name is the weapon object's name ("Pistol", ...)
  Vec3 muzzle;
  Vec3 rightGrip;
  Vec3 leftGrip;
  Vec3 rightElbow;
};

std::vector<WeaponModel> MakeWeaponModels();

/// Ammunition types in their numbering: Ammo_9, Ammo_45, Ammo_556, Ammo_762,
/// Ammo_12Guage.
constexpr int kAmmoTypeCount = 5;
const char* AmmoTypeName(int type);

struct LootModels {
  std::vector<ModelData> helmets;  // levels 1-3
  std::vector<ModelData> bags;     // levels 1-3
  std::vector<ModelData> ammo;     // one box per ammunition type, in type order
  ModelData aidKit;
};
LootModels MakeLootModels();

/// The transport plane (nose along +z, about 30 m long) and its seat.
ModelData MakePlaneModel();
Vec3 PlaneSeatPosition();
/// The parachute canopy above a character's origin, with its lines.
ModelData MakeParachuteModel();

}  // namespace isl::content
