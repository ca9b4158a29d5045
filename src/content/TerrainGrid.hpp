// A square grid of terrain heights: `resolution` x `resolution` samples spread
// evenly over `size` world units, centred on the world origin. Sample (i, j)
// sits at x = -size/2 + i * cellSize, z = -size/2 + j * cellSize.
#pragma once

#include <vector>

#include "platform/core/Math.hpp"

namespace isl::content {

struct TerrainGrid {
  int resolution = 0;          // samples per side (cells per side + 1)
  float size = 0;              // world units per side
  std::vector<float> heights;  // row-major: heights[j * resolution + i]

  TerrainGrid() = default;
  TerrainGrid(int resolution, float size);

  float cellSize() const { return resolution > 1 ? size / float(resolution - 1) : size; }
  float minX() const { return -size * 0.5f; }
  float minZ() const { return -size * 0.5f; }
  Vec3 SamplePosition(int i, int j) const;
  float& At(int i, int j) { return heights[size_t(j) * resolution + i]; }
  float At(int i, int j) const { return heights[size_t(j) * resolution + i]; }

  /// True when (x, z) lies on the grid.
  bool Contains(float x, float z) const;
  /// Height of the triangulated surface at (x, z), clamped to the grid's edge.
  /// Each cell is split along the diagonal from (i+1, j) to (i, j+1), the same
  /// split the terrain collider uses, so a height read here matches the ground.
  float HeightAt(float x, float z) const;
  /// Upward unit normal of the surface at (x, z).
  Vec3 NormalAt(float x, float z) const;
  /// Slope of the surface at (x, z) in degrees (0 flat, 90 vertical).
  float SlopeAt(float x, float z) const;
  float MinHeight() const;
  float MaxHeight() const;
};

}  // namespace isl::content
