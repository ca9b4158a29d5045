/*
 * Checks generated meshes by their geometry alone, with nothing drawn. One parameterized test puts
 * the closed shapes and the plane through the same checks on count, bounds, normals, winding and
 * facing. Plain tests then cover an open cylinder, terrain built from a grid of heights, and
 * copying one mesh into another. Vertices are read as an unindexed list, three in a row to a
 * triangle, so the loops step by three.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/render/MeshFactory.hpp"

namespace isl {
namespace {

struct ShapeCase {
  const char* name;
  // A function rather than a mesh, so the shape is built inside the test body and not while the
  // parameter list is set up.
  std::function<MeshPtr()> make;
  int triangles;
  Vec3 center;  // outward means away from this axis point (closed shapes)
  bool lathe;   // outward measured from the y axis instead of the centre
  Vec3 halfExtents;
};

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTest, CountsBoundsAndOutwardUnitNormals) {
  const ShapeCase& c = GetParam();
  MeshPtr m = c.make();
  EXPECT_EQ(m->triangleCount(), c.triangles);
  // Must stop the test on failure: the loop below reads i + 1 and i + 2 without a check of its
  // own.
  ASSERT_EQ(m->vertices.size() % 3, 0u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(m->boundsMax()[k], c.halfExtents[k], 1e-4f) << c.name << " axis " << k;
    EXPECT_NEAR(m->boundsMin()[k], -c.halfExtents[k], 1e-4f) << c.name << " axis " << k;
  }
  for (size_t i = 0; i < m->vertices.size(); i += 3) {
    const auto& a = m->vertices[i];
    const auto& b = m->vertices[i + 1];
    const auto& d = m->vertices[i + 2];
    Vec3 n = a.normal;
    EXPECT_NEAR(n.Length(), 1.0f, 1e-4f);
    // The stored normal agrees with the winding (clockwise seen from the front).
    EXPECT_GT(Dot(Cross(b.position - a.position, d.position - a.position), n), 0);
    Vec3 centroid = (a.position + b.position + d.position) / 3.0f;
    Vec3 away = centroid - c.center;
    // A cap's normal has no sideways part, so with the height dropped its product would be 0 and
    // the check would fail; hence the separate branch for normals along the axis.
    if (c.lathe) {
      // Caps face up or down, sides face away from the axis.
      if (std::fabs(n.y) > 0.999f)
        away = {0, centroid.y, 0};
      else
        away.y = 0;
    }
    EXPECT_GT(Dot(n, away), 0) << c.name << " triangle " << i / 3 << " faces inward";
  }
}

// Counts follow from the segments. The sphere has 12 segments and 8 rows: the two polar rows give
// one triangle per segment and the six between give two, 168 in all; the capsule adds one band of
// 24. A capped cylinder needs two side and two cap triangles per segment. The plane has no inside,
// so its centre is put one unit below it, which makes up count as outward.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTest,
    ::testing::Values(
        ShapeCase{"box",
                  [] {
                    return MakeBox({2, 4, 6});
                  },
                  12,
                  {},
                  false,
                  {1, 2, 3}},
        ShapeCase{"sphere",
                  [] { return MakeSphere(0.5f, 12, 8); },
                  12 * 2 + 12 * 6 * 2,
                  {},
                  false,
                  {0.5f, 0.5f, 0.5f}},
        ShapeCase{"capsule",
                  [] { return MakeCapsule(0.5f, 2, 12, 8); },
                  12 * 2 + 12 * 6 * 2 + 12 * 2,
                  {},
                  true,
                  {0.5f, 1, 0.5f}},
        ShapeCase{
            "cylinder", [] { return MakeCylinder(1, 2, 16, true); }, 16 * 4, {}, true, {1, 1, 1}},
        ShapeCase{"cone", [] { return MakeCone(1, 2, 12); }, 24, {}, true, {1, 1, 1}},
        ShapeCase{"plane", [] { return MakePlane(10, 4, 3); }, 18, {0, -1, 0}, false, {5, 0, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshFactory, OpenCylinderHasOnlyItsSideAndBothSidesAreNotDoubled) {
  MeshPtr m = MakeCylinder(2, 3, 10, false);
  // Ten segments with two triangles each; caps would add more, and so would a second set of inward
  // faces.
  EXPECT_EQ(m->triangleCount(), 20);
  for (const auto& v : m->vertices) EXPECT_NEAR(v.normal.y, 0, 1e-5f);
}

TEST(MeshFactory, TerrainFollowsTheHeightfieldAndFacesUp) {
  Heightfield f;
  f.columns = 4;
  f.rows = 3;
  f.cellSize = 2;
  f.origin = {10, 1, 20};
  // Stored row by row with the column running fastest: the first two rows climb 0 to 3 along x,
  // the last is flat at 5.
  f.heights = {0, 1, 2, 3, 0, 1, 2, 3, 5, 5, 5, 5};
  ASSERT_TRUE(f.valid());
  int colored = 0;
  MeshPtr m = MakeTerrain(f, [&](Vec3, Vec3 n) {
    ++colored;
    return n.y > 0.99f ? Color::Green() : Color::Gray();
  });
  EXPECT_EQ(m->triangleCount(), 3 * 2 * 2);
  // The colour function runs once per triangle, not once per vertex.
  EXPECT_EQ(colored, 12);
  for (const auto& v : m->vertices) EXPECT_GT(v.normal.y, 0);
  EXPECT_FLOAT_EQ(m->boundsMin().x, 10);
  // Four columns span three cells: 10 + 3 x 2 = 16.
  EXPECT_FLOAT_EQ(m->boundsMax().x, 16);
  EXPECT_FLOAT_EQ(m->boundsMax().y, 6);  // origin y + highest sample
  // Samples and halfway between them; outside clamps to the edge.
  EXPECT_FLOAT_EQ(f.SampleHeight(12, 20), 2);
  // Column 1.5 of row 1 lies between samples 1 and 2, so 1.5 plus the origin's y of 1.
  EXPECT_FLOAT_EQ(f.SampleHeight(13, 22), 2.5f);
  EXPECT_FLOAT_EQ(f.SampleHeight(11, 24), 1 + 5);
  EXPECT_FLOAT_EQ(f.SampleHeight(-100, -100), 1);

  Heightfield bad = f;
  // Eleven heights for a 4 x 3 grid. The terrain then comes back as an empty mesh, not null.
  bad.heights.pop_back();
  EXPECT_FALSE(bad.valid());
  EXPECT_EQ(MakeTerrain(bad)->triangleCount(), 0);
}

TEST(MeshFactory, AppendPlacesTintsAndKeepsWindingWhenMirrored) {
  Mesh composite;
  MeshPtr box = MakeBox(Vec3::One(), Color{1, 1, 1, 1});
  AppendMesh(composite, *box, {10, 0, 0}, Quat::Euler(0, 90, 0), {2, 2, 2}, Color::Red());
  // A negative scale on one axis turns the triangles inside out, so the append has to reverse
  // their corner order to keep them facing outward.
  AppendMesh(composite, *box, {-10, 0, 0}, {}, {-1, 1, 1}, Color::Blue());
  EXPECT_EQ(composite.triangleCount(), 24);
  EXPECT_NEAR(composite.boundsMax().x, 11, 1e-4f);
  EXPECT_NEAR(composite.boundsMin().x, -10.5f, 1e-4f);
  EXPECT_EQ(composite.vertices.front().color, Color::Red());
  EXPECT_EQ(composite.vertices.back().color, Color::Blue());
  for (size_t i = 0; i < composite.vertices.size(); i += 3) {
    const auto& a = composite.vertices[i];
    Vec3 centroid =
        (a.position + composite.vertices[i + 1].position + composite.vertices[i + 2].position) /
        3.0f;
    // A box has 12 triangles, so the first 36 vertices belong to the first copy.
    Vec3 center = i < 36 ? Vec3{10, 0, 0} : Vec3{-10, 0, 0};
    EXPECT_GT(Dot(a.normal, centroid - center), 0);
    EXPECT_GT(Dot(Cross(composite.vertices[i + 1].position - a.position,
                        composite.vertices[i + 2].position - a.position),
                  a.normal),
              0);
  }
}

}  // namespace
}  // namespace isl
