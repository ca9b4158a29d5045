// Builds Detour tile data from navigation input with Recast: the world is cut
// into square tiles built in parallel. Internal to the navigation folder.
#pragma once

#include <DetourNavMesh.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/navigation/NavMeshTypes.hpp"

namespace isl {

struct TileBlob {
  int x = 0, y = 0;
  std::vector<unsigned char> data;  // dtCreateNavMeshData output
};

struct BuiltNavMesh {
  dtNavMeshParams params{};
  std::vector<TileBlob> tiles;
  int polygons = 0;
  std::string error;
};

/// Poly flags: one bit per area, so an area mask is an include-flags filter.
inline unsigned short AreaFlag(int area) {
  return static_cast<unsigned short>(1u << area);
}

BuiltNavMesh BuildNavMeshTiles(const NavMeshInput& input);
/// One tile whose polygons are the input triangles themselves.
BuiltNavMesh BuildPolygonNavMesh(const NavMeshInput& input);

}  // namespace isl
