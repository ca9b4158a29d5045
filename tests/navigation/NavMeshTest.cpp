// Navigation mesh build, cache, point sampling and path queries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "navigation/NavTestScene.hpp"
#include "support/TestApp.hpp"

namespace isl::test {
namespace {

class NavMeshTest : public AppFixture {
 protected:
  NavigationWorld& nav() { return app->System<NavigationWorld>(); }
};

// Ground with a wall across the middle and a tall block standing apart.
void BuildYard(Scene& s, float wallX = 0) {
  AddNavGround(s);
  AddBlock(s, "Wall", {wallX, 1.5f, 0}, {24, 3, 1});
  AddBlock(s, "Block", {14, 2, 14}, {6, 4, 6});
}

TEST_F(NavMeshTest, BuiltWhenTheSceneLoadsAndSampled) {
  LoadScene([](Scene& s) { BuildYard(s); });
  ASSERT_TRUE(nav().hasNavMesh());
  EXPECT_FALSE(nav().lastBuild().fromCache);
  EXPECT_GT(nav().lastBuild().tiles, 1) << "the yard spans several tiles";
  EXPECT_TRUE(log.HasContaining("Navigation mesh for 'test': "));
  struct Case {
    Vec3 point;
    float maxDistance;
    bool found;
  } cases[] = {
      {{5, 0.5f, 5}, 1.0f, true},    // just above open ground
      {{5, 30, 5}, 2.0f, false},     // nothing within 2 units
      {{0, 0, 0}, 0.4f, false},      // inside the wall
      {{14, 0, 14}, 1.0f, false},    // inside the block: no mesh grew there
      {{14, 4.5f, 14}, 1.0f, true},  // on the block's roof
      {{60, 0, 0}, 5.0f, false},     // off the ground
  };
  for (const Case& c : cases) {
    NavMeshHit hit = nav().SamplePosition(c.point, c.maxDistance, NavAreas::kWalkableMask);
    EXPECT_EQ(hit.hit, c.found) << c.point;
    if (hit.hit) {
      EXPECT_LE(Distance(hit.position, c.point), c.maxDistance);
      EXPECT_EQ(hit.mask, NavAreas::kWalkableMask);
    }
  }
  NavMeshHit hit = nav().SamplePosition({5, 0.5f, 5}, 1.0f, NavAreas::kWalkableMask);
  EXPECT_NEAR(hit.position.y, 0.0f, 0.25f);
  // A mask without the walkable area finds nothing.
  EXPECT_FALSE(nav().SamplePosition({5, 0.5f, 5}, 1.0f, 1 << NavAreas::Jump).hit);
}

TEST_F(NavMeshTest, PathGoesAroundAnObstacle) {
  LoadScene([](Scene& s) { BuildYard(s); });
  NavMeshPath path;
  ASSERT_TRUE(nav().CalculatePath({0, 0, -6}, {0, 0, 6}, NavAreas::kAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(path.corners.front().z, -6, 0.3f);
  EXPECT_NEAR(path.corners.back().z, 6, 0.3f);
  // It turns round one end of the 24-unit wall, keeping the agent radius off it.
  bool aroundEnd = false;
  for (Vec3 c : path.corners) aroundEnd |= std::fabs(c.x) > 12.3f;
  EXPECT_TRUE(aroundEnd);
  for (size_t i = 1; i < path.corners.size(); ++i) {
    Vec3 a = path.corners[i - 1], b = path.corners[i];
    // No leg crosses z = 0 within the wall's span.
    if ((a.z < 0) != (b.z < 0)) {
      float t = -a.z / (b.z - a.z);
      EXPECT_GT(std::fabs(a.x + (b.x - a.x) * t), 12.0f);
    }
  }
}

TEST_F(NavMeshTest, UnreachablePointGivesAPartialPath) {
  LoadScene([](Scene& s) { BuildYard(s); });
  NavMeshPath path;
  // The roof of the block is mesh, but nothing leads up there.
  ASSERT_TRUE(nav().CalculatePath({0, 0, 6}, {14, 4, 14}, NavAreas::kAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  EXPECT_STREQ(ToString(path.status), "PathPartial");
  ASSERT_FALSE(path.corners.empty());
  EXPECT_NEAR(path.corners.back().y, 0.0f, 0.3f) << "it ends on the ground beside the block";
  EXPECT_LT(Distance(path.corners.back(), {14, 0, 14}), 4.8f);
  // From far off the mesh there is no path at all.
  EXPECT_FALSE(nav().CalculatePath({0, 50, 0}, {0, 0, 6}, NavAreas::kAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
}

TEST_F(NavMeshTest, CacheUsedOnTheSecondBuildAndRebuiltWhenGeometryChanges) {
  float wallX = 0;
  app->scenes().Register(0, "yard", [&](Scene& s) { BuildYard(s, wallX); });
  app->scenes().LoadSceneNow(0);
  NavMeshBuildReport first = nav().lastBuild();
  ASSERT_TRUE(first.ok);
  EXPECT_FALSE(first.fromCache);
  std::string file = dir.path + "/navmesh-yard.bin";
  EXPECT_TRUE(std::filesystem::exists(file));

  app->scenes().LoadSceneNow(0);
  NavMeshBuildReport second = nav().lastBuild();
  EXPECT_TRUE(second.fromCache);
  EXPECT_EQ(second.hash, first.hash);
  EXPECT_EQ(second.tiles, first.tiles);
  EXPECT_EQ(second.polygons, first.polygons);
  EXPECT_TRUE(log.HasContaining("loaded from cache"));
  // The cached mesh answers like the built one.
  NavMeshPath path;
  ASSERT_TRUE(nav().CalculatePath({0, 0, -6}, {0, 0, 6}, NavAreas::kAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);

  wallX = 20;  // the wall moves: new input, new hash, a real build
  app->scenes().LoadSceneNow(0);
  NavMeshBuildReport third = nav().lastBuild();
  EXPECT_FALSE(third.fromCache);
  EXPECT_NE(third.hash, first.hash);
  ASSERT_TRUE(nav().CalculatePath({0, 0, -6}, {0, 0, 6}, NavAreas::kAllAreas, path));
  EXPECT_EQ(path.corners.size(), 2u) << "the moved wall no longer blocks x = 0";
  app->scenes().LoadSceneNow(0);
  EXPECT_TRUE(nav().lastBuild().fromCache);

  // A damaged cache is reported and replaced, not trusted.
  {
    std::string head(200, '\0');
    std::ifstream in(file, std::ios::binary);
    in.read(head.data(), head.size());
    in.close();
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(head.data(), head.size());  // cut short after the header
  }
  app->scenes().LoadSceneNow(0);
  EXPECT_FALSE(nav().lastBuild().fromCache);
  EXPECT_TRUE(nav().lastBuild().ok);
  EXPECT_TRUE(log.HasContaining("is damaged; rebuilding it"));
  app->scenes().LoadSceneNow(0);
  EXPECT_TRUE(nav().lastBuild().fromCache);
}

TEST_F(NavMeshTest, ExplicitTrianglesMakeTheMesh) {
  LoadScene([](Scene& s) {
    auto& surface = s.CreateNode("Navigation").AddComponent<NavMeshSurface>();
    surface.useColliders = false;
    // Two 20 x 20 squares joined by a 2-unit bridge (a thin strip).
    auto quad = [&](float x0, float z0, float x1, float z1) {
      uint32_t b = static_cast<uint32_t>(surface.extraVertices.size());
      surface.extraVertices.insert(surface.extraVertices.end(),
                                   {{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}});
      surface.extraIndices.insert(surface.extraIndices.end(), {b, b + 3, b + 2, b, b + 2, b + 1});
    };
    quad(-30, -10, -10, 10);
    quad(10, -10, 30, 10);
    quad(-10, 5, 10, 7);
    // This box collider is ignored: colliders are off.
    AddBlock(s, "Ignored", {20, 1, 0}, {4, 2, 4});
  });
  ASSERT_TRUE(nav().hasNavMesh());
  EXPECT_TRUE(nav().SamplePosition({20, 0, 0}, 0.5f, NavAreas::kAllAreas).hit);
  EXPECT_FALSE(nav().SamplePosition({0, 0, 0}, 0.5f, NavAreas::kAllAreas).hit);
  NavMeshPath path;
  ASSERT_TRUE(nav().CalculatePath({-20, 0, -5}, {20, 0, -5}, NavAreas::kAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  bool viaBridge = false;
  for (Vec3 c : path.corners) viaBridge |= c.z > 4.5f && std::fabs(c.x) <= 10.5f;
  EXPECT_TRUE(viaBridge);
}

TEST_F(NavMeshTest, HandMadeMeshIsUsedAsItIs) {
  // A 3 x 3 grid of 10-unit quads with the middle one missing, on a slope.
  LoadScene([](Scene& s) {
    auto& surface = s.CreateNode("Navigation").AddComponent<NavMeshSurface>();
    surface.useColliders = false;
    surface.trianglesArePolygons = true;
    for (int z = 0; z <= 3; ++z)
      for (int x = 0; x <= 3; ++x)
        surface.extraVertices.push_back({x * 10.0f, x * 0.5f, z * 10.0f});
    for (int z = 0; z < 3; ++z)
      for (int x = 0; x < 3; ++x) {
        if (x == 1 && z == 1) continue;
        uint32_t a = z * 4 + x, b = a + 1, c = a + 4, d = c + 1;
        // Mixed windings: the build orients them.
        surface.extraIndices.insert(surface.extraIndices.end(), {a, b, d, a, c, d});
      }
  });
  ASSERT_TRUE(nav().hasNavMesh());
  EXPECT_EQ(nav().lastBuild().polygons, 16);
  // Heights come from the triangles themselves.
  NavMeshHit hit = nav().SamplePosition({25, 3, 5}, 5, NavAreas::kAllAreas);
  ASSERT_TRUE(hit.hit);
  EXPECT_NEAR(hit.position.y, 1.25f, 1e-2f);
  EXPECT_FALSE(nav().SamplePosition({15, 0.75f, 15}, 1, NavAreas::kAllAreas).hit) << "the hole";
  // Straight across the hole is impossible: the path turns at its corners,
  // with no margin (nothing is eroded).
  NavMeshPath path;
  ASSERT_TRUE(nav().CalculatePath({15, 0.75f, 2}, {15, 0.75f, 28}, NavAreas::kAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  ASSERT_EQ(path.corners.size(), 4u);
  Vec3 c1 = path.corners[1], c2 = path.corners[2];
  EXPECT_NEAR(c1.z, 10, 1e-2f);
  EXPECT_NEAR(c2.z, 20, 1e-2f);
  EXPECT_NEAR(c1.x, c2.x, 1e-2f);
  EXPECT_TRUE(std::fabs(c1.x - 10) < 1e-2f || std::fabs(c1.x - 20) < 1e-2f) << c1;
  // Following the surface: a point at every polygon edge crossed, each on the
  // slope, the same ends, and the corners among them.
  NavMeshPath surface;
  ASSERT_TRUE(
      nav().CalculatePath({2, 0.1f, 5}, {28, 1.4f, 5}, NavAreas::kAllAreas, surface, 0, true));
  NavMeshPath taut;
  ASSERT_TRUE(nav().CalculatePath({2, 0.1f, 5}, {28, 1.4f, 5}, NavAreas::kAllAreas, taut));
  EXPECT_EQ(taut.corners.size(), 2u);
  ASSERT_GT(surface.corners.size(), taut.corners.size());
  EXPECT_NEAR(Distance(surface.corners.front(), taut.corners.front()), 0, 1e-3f);
  EXPECT_NEAR(Distance(surface.corners.back(), taut.corners.back()), 0, 1e-3f);
  for (Vec3 p : surface.corners) EXPECT_NEAR(p.y, p.x * 0.05f, 1e-2f) << p;
}

TEST_F(NavMeshTest, SceneWithoutSurfaceHasNoMesh) {
  LoadScene([](Scene& s) { AddBlock(s, "Ground", {0, -0.5f, 0}, {40, 1, 40}); });
  EXPECT_FALSE(nav().hasNavMesh());
  EXPECT_FALSE(nav().SamplePosition({0, 0, 0}, 5, NavAreas::kAllAreas).hit);
  NavMeshPath path;
  EXPECT_FALSE(nav().CalculatePath({0, 0, 0}, {1, 0, 1}, NavAreas::kAllAreas, path));
}

}  // namespace
}  // namespace isl::test
