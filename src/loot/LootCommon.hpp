// What the three kinds of lying loot share: settling on the ground after the
// scene starts, and offering themselves in the pick-up list while the player
// is near.
#pragma once

#include <functional>

#include "platform/scene/Ref.hpp"

namespace isl {

class SceneNode;
struct PickupList;

namespace loot {

/// "Ignore Raycast": shots and probes pass through lying loot.
constexpr int kIgnoreRaycastLayer = 2;
/// Listing distance: closer than this the loot shows its button.
constexpr float kListDistance = 2.0f;

/// One settling step of `item`: a ray from 1 unit above it straight down,
/// at most 10 units, against everything but "Ignore Raycast". On a hit the
/// item moves to the hit point raised by `lift` and the step returns true;
/// without one it sinks 0.05 units and returns false.
bool SettleStep(SceneNode& item, float lift);

/// Shows or removes the button by the distance from `item` to `player`:
/// below kListDistance a button appears (handler `onClick`), above it the
/// button goes; exactly at the distance nothing changes.
void UpdateListing(PickupList& list, SceneNode& item, SceneNode* player,
                   const std::function<void()>& onClick);
/// Whether UpdateListing would change anything now. Loot asks this first
/// every frame so that its click handler is only made when it is needed.
bool ListingChanges(const PickupList& list, const SceneNode& item, const SceneNode* player);

}  // namespace loot
}  // namespace isl
