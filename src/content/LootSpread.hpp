// Loot in the world: the match's loot points filled from a seeded loot
// table, and the weapon rack of the training course.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.hpp"

namespace isl {
class Random;
class Scene;
class SceneNode;
namespace content {

/// One thing to put down: an armoury group ("Weapons" or "Loot") and name.
struct LootDrop {
  std::string group;
  std::string name;
};

/// What one loot point holds, drawn from `random`: one main item (weapon
/// 24%, ammunition 30%, aid kit 20%, helmet 14%, bag 12%) and, with a
/// weapon, a box of its ammunition.
std::vector<LootDrop> DrawLoot(Random& random);

/// Fills every child of "LootPoints" (from the app's seeded random stream).
/// Returns the number of objects placed.
int BuildLootSpread(Scene& scene);

/// The training course's weapon rack at `base` (the table runs along x): every weapon
/// variant, a box of each ammunition, a helmet, a bag and two aid kits; and a
/// practice wall `wallDistance` ahead of it. Returns the rack node.
SceneNode& BuildWeaponRack(Scene& scene, Vec3 base, float wallDistance = 14);

}  // namespace content
}  // namespace isl
