// The island's look: terrain coloured by height, slope and town paving,
// buildings with per-house paint, rocks and trees in a few low-poly variants,
// and the safe-zone wall.
#pragma once

#include <array>

#include "content/IslandGenerator.hpp"
#include "platform/render/Mesh.hpp"

namespace isl::content {

MeshPtr MakeTerrainMesh(const IslandData& island);
/// The terrain cells [i0, i0 + cells) x [j0, j0 + cells), every `step`-th
/// sample, in the terrain node's frame, with a curtain `skirt` metres deep
/// round its edges (0: none) so neighbours of other steps leave no slits.
MeshPtr MakeTerrainChunkMesh(const IslandData& island, int i0, int j0, int cells, int step,
                             float skirt);

/// Full: every piece and window frame. Simple: no frames, stairs, docks or
/// upper floors (unseen from afar). Shell: one block for the walls and the roof.
enum class BuildingDetail { Full, Simple, Shell };
/// One building's mesh in its local frame; `paint` picks the wall and roof colours.
MeshPtr MakeBuildingMesh(const BuildingLayout& layout, int paint,
                         BuildingDetail detail = BuildingDetail::Full);
/// Rock and tree meshes by kind and variant (base on y = 0, scale 1), made on
/// first use and shared by every prop of that look.
struct PropMeshes {
  std::array<std::array<MeshPtr, 4>, 4> meshes, far, distant;
  MeshPtr Get(PropKind kind, int variant);
  /// The far-off version of Get's mesh: the same outline with far fewer faces.
  MeshPtr GetFar(PropKind kind, int variant);
  /// Trees only (null for others): a handful of faces for a tree a few pixels tall.
  MeshPtr GetDistant(PropKind kind, int variant);
};
/// A town's two crossing streets in its own frame (centre at the origin, main
/// street along +z).
MeshPtr MakeStreetsMesh(const Town& town);
/// A ring wall of radius 1 and height 1 standing on y = 0, open at both ends.
MeshPtr MakeZoneWallMesh();

}  // namespace isl::content
