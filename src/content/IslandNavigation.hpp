// The island's navigation mesh: a NavMeshSurface over the whole island's
// static colliders, with agent settings that match the characters, and the
// drop-down and jump-across links the buildings ask for, one node each under
// "Island/NavLinks".
#pragma once

namespace isl {
class SceneNode;
namespace content {

struct IslandData;

void AddIslandNavigation(SceneNode& islandRoot, const IslandData& island);

}  // namespace content
}  // namespace isl
