// Bare Recast/Detour calls on a navigation world's own mesh, without the
// runtime's wrapping, request queue or agent bookkeeping. Benchmarks use them
// to show the runtime's overhead as a ratio against the library alone.
#pragma once

#include <memory>
#include <vector>

#include "platform/navigation/NavMeshTypes.hpp"

namespace isl {
class NavigationWorld;
}

namespace isl::raw {

/// dtNavMeshQuery::findNearestPoly in a cube of half size `maxDistance`.
bool DetourNearestPoly(const NavigationWorld& world, Vec3 point, float maxDistance);
/// findNearestPoly at both ends, findPath, findStraightPath; returns the corner count.
int DetourPath(const NavigationWorld& world, Vec3 from, Vec3 to);

/// Agents as a bare Detour loop: one dtPathCorridor each, following a path
/// found up front, moved by findCorners and movePosition every frame.
struct DetourAgents;
std::shared_ptr<DetourAgents> MakeDetourAgents(const NavigationWorld& world,
                                               const std::vector<Vec3>& starts,
                                               const std::vector<Vec3>& goals);
void StepDetourAgents(DetourAgents& agents, float dt, float speed);

/// The Recast tile build alone (no scene walk, no cache); returns the tile count.
int RecastBuild(const NavMeshInput& input);

}  // namespace isl::raw
