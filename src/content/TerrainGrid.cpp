/*
 * Turns the grid's samples into a continuous surface: HeightAt interpolates on the triangle under
 * a point, NormalAt takes differences of HeightAt, and SlopeAt measures that normal's angle from
 * straight up.
 */
#include "content/TerrainGrid.hpp"

#include <algorithm>

namespace isl::content {

TerrainGrid::TerrainGrid(int res, float sz)
    : resolution(res), size(sz), heights(size_t(res) * size_t(res), 0.0f) {}

Vec3 TerrainGrid::SamplePosition(int i, int j) const {
  return {minX() + i * cellSize(), At(i, j), minZ() + j * cellSize()};
}

bool TerrainGrid::Contains(float x, float z) const {
  return x >= minX() && x <= minX() + size && z >= minZ() && z <= minZ() + size;
}

float TerrainGrid::HeightAt(float x, float z) const {
  // With fewer than two samples a side there is no cell to interpolate in.
  if (resolution < 2) return heights.empty() ? 0.0f : heights[0];
  float cs = cellSize();
  float fx = Clamp((x - minX()) / cs, 0.0f, float(resolution - 1));
  float fz = Clamp((z - minZ()) / cs, 0.0f, float(resolution - 1));
  // Capping the index at resolution - 2 keeps i + 1 in range on the far edge: with 5 samples a
  // side, fx = 4 gives i = 3 and u = 1.
  int i = std::min(int(fx), resolution - 2);
  int j = std::min(int(fz), resolution - 2);
  float u = fx - i, v = fz - j;
  float h00 = At(i, j), h10 = At(i + 1, j), h01 = At(i, j + 1), h11 = At(i + 1, j + 1);
  // Two triangles per cell split along (i+1,j)-(i,j+1).
  if (u + v <= 1) return h00 + (h10 - h00) * u + (h01 - h00) * v;
  // The far triangle is measured back from its own corner, h11.
  return h11 + (h01 - h11) * (1 - u) + (h10 - h11) * (1 - v);
}

Vec3 TerrainGrid::NormalAt(float x, float z) const {
  // The two probes on each axis lie 2 * e apart, which is why that is the normal's y term.
  float e = cellSize() * 0.5f;
  float dx = HeightAt(x + e, z) - HeightAt(x - e, z);
  float dz = HeightAt(x, z + e) - HeightAt(x, z - e);
  return Vec3{-dx, 2 * e, -dz}.Normalized();
}

float TerrainGrid::SlopeAt(float x, float z) const {
  return Angle(NormalAt(x, z), Vec3::Up());
}

float TerrainGrid::MinHeight() const {
  return heights.empty() ? 0.0f : *std::min_element(heights.begin(), heights.end());
}

float TerrainGrid::MaxHeight() const {
  return heights.empty() ? 0.0f : *std::max_element(heights.begin(), heights.end());
}

}  // namespace isl::content
