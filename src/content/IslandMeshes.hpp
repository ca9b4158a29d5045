// The island's look: terrain coloured by height, slope and town paving,
// buildings with per-house paint, rocks and trees in a few low-poly variants,
// and the safe-zone wall.
#pragma once

#include <array>

#include "content/IslandGenerator.hpp"
#include "platform/render/Mesh.hpp"

namespace isl::content {

MeshPtr MakeTerrainMesh(const IslandData& island);
/// One building's mesh in its local frame; `paint` picks the wall and roof colours.
MeshPtr MakeBuildingMesh(const BuildingLayout& layout, int paint);
/// Rock and tree meshes by kind and variant (base on y = 0, scale 1), made on
/// first use and shared by every prop of that look.
struct PropMeshes {
  std::array<std::array<MeshPtr, 4>, 4> meshes;
  MeshPtr Get(PropKind kind, int variant);
};
/// A town's two crossing streets in its own frame (centre at the origin, main
/// street along +z).
MeshPtr MakeStreetsMesh(const Town& town);
/// A ring wall of radius 1 and height 1 standing on y = 0, open at both ends.
MeshPtr MakeZoneWallMesh();

}  // namespace isl::content
