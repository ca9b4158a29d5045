/*
 * Holds the steps shared by items lying in the world: sinking to the ground, and entering or
 * leaving the pick-up list as the player comes and goes.
 */
#include "loot/LootCommon.hpp"

#include "loot/PickupList.hpp"
#include "platform/app/Application.hpp"
#include "platform/physics/Layers.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl::loot {

bool SettleStep(SceneNode& item, float lift) {
  PhysicsWorld& physics = item.app().System<PhysicsWorld>();
  RaycastHit hit;
  // Starting 1 above the item lets the ray find ground that the item lies on or has sunk slightly
  // into.
  Vec3 from = item.position() + Vec3::Up();
  // A hair beyond 10 so that an item exactly 9 above the ground still lands.
  if (physics.Raycast(from, Vec3::Down(), hit, 10.0f + 1e-3f, Layers::kDefaultRaycast)) {
    item.set_position(hit.point + Vec3::Up() * lift);
    return true;
  }
  // No ground within reach: sink 0.05 and return false, so that the caller tries again.
  item.set_position(item.position() + Vec3::Down() * 0.05f);
  return false;
}

// Mirrors the conditions of UpdateListing, so a caller can skip building its callback when nothing
// would change. At exactly kListDistance the entry stays as it is.
bool ListingChanges(const PickupList& list, const SceneNode& item, const SceneNode* player) {
  if (!player) return false;
  float d = Distance(item.position(), player->position());
  return list.show ? d > kListDistance : d < kListDistance;
}

void UpdateListing(PickupList& list, SceneNode& item, SceneNode* player,
                   const std::function<void()>& onClick) {
  if (!player) return;
  float d = Distance(item.position(), player->position());
  if (d < kListDistance && !list.show) {
    list.Show(item.app(), onClick);
  } else if (d > kListDistance && list.show) {
    list.Remove(item.app());
    list.show = false;
  }
}

}  // namespace isl::loot
