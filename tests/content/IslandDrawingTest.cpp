// How the island is cut up for drawing: terrain chunks that tile the whole
// grid at every level of detail, and houses that lose detail level by level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/IslandGenerator.hpp"
#include "content/IslandMeshes.hpp"

using namespace isl;
using namespace isl::content;

namespace {

const IslandData& Shipped() {
  static const IslandData d = GenerateIsland();
  return d;
}

// Area of the ground plan covered by the upward faces of `m`.
double PlanArea(const Mesh& m) {
  double area = 0;
  for (size_t i = 0; i + 2 < m.vertices.size(); i += 3) {
    Vec3 a = m.vertices[i].position, b = m.vertices[i + 1].position, c = m.vertices[i + 2].position;
    Vec3 n = Cross(b - a, c - a);
    if (m.vertices[i].normal.y > 0.01f) area += std::fabs(n.y) * 0.5;
  }
  return area;
}

}  // namespace

TEST(IslandDrawingTest, TerrainChunksTileTheGridAtEveryStep) {
  const IslandData& d = Shipped();
  const int cells = d.terrain.resolution - 1, chunk = 32;
  const double whole = double(d.terrain.size) * d.terrain.size;
  for (int step : {1, 2, 4}) {
    double area = 0;
    int triangles = 0;
    for (int j = 0; j < cells; j += chunk)
      for (int i = 0; i < cells; i += chunk) {
        MeshPtr m = MakeTerrainChunkMesh(d, i, j, chunk, step, 0);
        area += PlanArea(*m);
        triangles += m->triangleCount();
      }
    EXPECT_NEAR(area, whole, whole * 1e-4) << "step " << step;
    EXPECT_EQ(triangles, 2 * (cells / step) * (cells / step)) << "step " << step;
  }
  // Full detail matches the whole terrain mesh triangle for triangle.
  EXPECT_EQ(MakeTerrainMesh(d)->triangleCount(), 2 * cells * cells);
}

TEST(IslandDrawingTest, ChunkSkirtsHangBelowEveryEdgeSeenFromBothSides) {
  const IslandData& d = Shipped();
  MeshPtr bare = MakeTerrainChunkMesh(d, 64, 64, 32, 2, 0);
  MeshPtr skirted = MakeTerrainChunkMesh(d, 64, 64, 32, 2, 5);
  // 16 segments an edge, four edges, a quad each way: 4 triangles a segment.
  EXPECT_EQ(skirted->triangleCount() - bare->triangleCount(), 4 * 16 * 4);
  // Each curtain reaches 5 below the lowest corner of the edge it hangs from.
  float edgeLow = 1e9f, x0 = bare->boundsMin().x, x1 = bare->boundsMax().x;
  float z0 = bare->boundsMin().z, z1 = bare->boundsMax().z;
  for (const MeshVertex& v : bare->vertices) {
    Vec3 p = v.position;
    bool edge = std::fabs(p.x - x0) < 1e-3f || std::fabs(p.x - x1) < 1e-3f ||
                std::fabs(p.z - z0) < 1e-3f || std::fabs(p.z - z1) < 1e-3f;
    if (edge) edgeLow = std::min(edgeLow, p.y);
  }
  EXPECT_NEAR(skirted->boundsMin().y, std::min(edgeLow - 5, bare->boundsMin().y), 1e-3f);
}

TEST(IslandDrawingTest, HousesLoseDetailLevelByLevel) {
  const IslandData& d = Shipped();
  ASSERT_FALSE(d.buildings.empty());
  for (size_t i = 0; i < d.buildings.size(); i += 7) {
    const BuildingLayout& L = d.buildings[i].layout;
    MeshPtr full = MakeBuildingMesh(L, 1), simple = MakeBuildingMesh(L, 1, BuildingDetail::Simple),
            shell = MakeBuildingMesh(L, 1, BuildingDetail::Shell);
    EXPECT_LT(simple->triangleCount(), full->triangleCount()) << i;
    EXPECT_LT(shell->triangleCount(), simple->triangleCount()) << i;
    // The shell keeps the outline: its block spans the walls' extent.
    EXPECT_NEAR(shell->boundsMax().y, full->boundsMax().y, 0.6f) << i;
    EXPECT_GE(shell->boundsMax().x, full->boundsMax().x - 0.6f) << i;
  }
}
