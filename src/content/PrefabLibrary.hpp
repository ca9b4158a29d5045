// Templates other code clones with Instantiate: the five weapons, the loot
// models, the parachute canopy and the safe-zone wall, under an inactive
// "Prefabs" root so the templates themselves never show or collide.
//
//   Prefabs/Weapons/<Pistol|SMG|AssaultRifle|MarksmanRifle|Shotgun>
//     each with children "muzzle", "rf", "lf", "rfElbow"
//   Prefabs/Loot/<Helmet Level 1..3|Bag Level 1..3|Ammo_9..Ammo_12Guage|AidKit>
//   Prefabs/Parachute, Prefabs/ZoneWall (radius 1, height 1, scaled by its user)
#pragma once

namespace isl {
class Scene;
class SceneNode;
namespace content {

struct WeaponModel;
struct ModelData;

SceneNode& BuildPrefabLibrary(Scene& scene);

/// A weapon model node under `parent` with its muzzle and grip children.
SceneNode& BuildWeaponModel(SceneNode& parent, const WeaponModel& weapon);
/// A parachute canopy node (inactive) above `character`'s origin.
SceneNode& AddParachuteModel(SceneNode& character);
/// The zone wall: a see-through ring, on the "Ignore Shot" layer.
SceneNode& BuildZoneWall(SceneNode& parent);

}  // namespace content
}  // namespace isl
