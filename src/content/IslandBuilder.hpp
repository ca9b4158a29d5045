// Puts the generated island into a scene: the terrain (tagged "Ground"), the
// buildings grouped by town, rocks and trees, and the spawn markers (loot
// points, the bots' seats). The data itself rides along on the "Island" node
// in an `IslandMap` component, so game code can read towns, loot points,
// zone candidates and the plane's route without regenerating anything.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/IslandGenerator.hpp"
#include "platform/scene/Component.hpp"

namespace isl {
class Application;
class Scene;
class SceneNode;
namespace content {

class IslandMap : public Component {
 public:
  ISL_CLONEABLE(IslandMap)
  std::shared_ptr<const IslandData> data;
};

/// The shipped island (default seed), generated once per application.
std::shared_ptr<const IslandData> ShippedIsland(Application& app);

/// The nodes BuildIsland made, in the island data's order.
struct IslandNodes {
  SceneNode* root = nullptr;
  SceneNode* terrain = nullptr;
  std::vector<SceneNode*> buildings, rocks, trees;
};

/// The "Island" root with terrain, buildings and props, drawn.
IslandNodes BuildIsland(Scene& scene, std::shared_ptr<const IslandData> island);

/// "LootPoints" (one node per loot point) and "BotSeats" (one per seat, in
/// jump order; the delay of seat i is island.seats[i].jumpDelay).
void BuildSpawnMarkers(Scene& scene, const IslandData& island);

/// Names of the spawn marker nodes, for lookups.
std::string LootPointName(int index);
std::string SeatName(int index);

}  // namespace content
}  // namespace isl
