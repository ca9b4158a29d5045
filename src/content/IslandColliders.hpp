// What the island is to physics: the terrain collider (its node tagged
// "Ground"), one mesh collider per building made of its boxes, rock meshes,
// and tree trunks. Bushes have none: characters walk through them.
#pragma once

namespace isl::content {

struct IslandData;
struct IslandNodes;

void AddIslandColliders(const IslandNodes& nodes, const IslandData& island);

}  // namespace isl::content
