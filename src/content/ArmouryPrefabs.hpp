// The armoury: templates of the six weapon variants (five weapons, the
// assault rifle twice: automatic and three-round burst), the loot (helmets,
// bags, ammunition boxes, aid kits) with their pick-up behaviours, and the
// shot effects, under one inactive root "Armoury" that other code clones
// with Instantiate.
//
//   Armoury/Weapons/<label>         InteractiveWeapon, BoxCollider, RigidBody;
//                                   children "muzzle" (with "Flash"), "rf", "lf", "rfElbow"
//   Armoury/Loot/<Helmet 1..3|Bag 1..3|Ammo_9..Ammo_12Guage|AidKit>
//   Armoury/Effects/<Tracer|Sparks|Blood>
#pragma once

#include <string>
#include <vector>

#include "content/ItemModels.hpp"
#include "player/InteractiveWeapon.hpp"

namespace isl {
class Scene;
class SceneNode;
namespace content {

/// What a weapon variant is tuned to. An automatic weapon fires about every
/// 0.1 / rate s plus two frames; a semi weapon's trigger frees after the same.
struct WeaponTuning {
  WeaponModelKind model;
  const char* label;
  InteractiveWeapon::WeaponType type;
  InteractiveWeapon::WeaponMode mode;
  int burstSize;
  BulletType ammo;
  float damage;
  float rate;    // shotRateFactor
  float recoil;  // degrees of camera kick per shot
  float range;   // world units
  int magazine;
  int reserve;
};

/// The six variants, in armoury order.
const std::vector<WeaponTuning>& WeaponTunings();

/// Builds the armoury (once per scene) and returns its root.
SceneNode& BuildArmoury(Scene& scene);
/// The template at "Armoury/<group>/<name>", or nullptr.
SceneNode* ArmouryTemplate(Scene& scene, const std::string& group, const std::string& name);
/// An active copy of a template placed at `position` (under `parent` or a root).
SceneNode* SpawnFromArmoury(Scene& scene, const std::string& group, const std::string& name,
                            Vec3 position, Quat rotation = Quat::Identity(),
                            SceneNode* parent = nullptr);

}  // namespace content
}  // namespace isl
