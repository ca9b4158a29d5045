// The match island as physics sees it: terrain tagged "Ground" under every
// outdoor point, building floors under the loot inside, solid walls, trunks.
#include <gtest/gtest.h>

#include "content/IslandBuilder.hpp"
#include "content/Scenes.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/scene/Scene.hpp"
#include "support/TestApp.hpp"

using namespace isl;
using namespace isl::content;

namespace {
class IslandPhysicsTest : public test::AppFixture {
 protected:
  void SetUp() override {
    RegisterScenes(*app);
    app->scenes().LoadSceneNow(app->scenes().IndexOf("level1"));
    Step();
    island = ShippedIsland(*app).get();
    world = &app->System<PhysicsWorld>();
  }
  const IslandData* island = nullptr;
  PhysicsWorld* world = nullptr;
};
}  // namespace

TEST_F(IslandPhysicsTest, GroundRaysFindTheTerrainOrAFloorAtEverySpawnPoint) {
  for (const LootPoint& l : island->loot) {
    RaycastHit hit;
    ASSERT_TRUE(world->Raycast(l.position + Vec3{0, 0.5f, 0}, Vec3::Down(), hit, 2.0f))
        << l.position;
    EXPECT_NEAR(hit.point.y, l.position.y, 0.02f) << l.position;
    if (l.building < 0) {
      EXPECT_EQ(hit.node->tag(), "Ground");
    } else if (l.inside) {
      EXPECT_NE(hit.node->tag(), "Ground") << "indoor loot lies on a floor";
    }
  }
  // Open ground across the island: the terrain's height, tagged "Ground".
  int checked = 0;
  for (float x = -400; x <= 400; x += 50)
    for (float z = -400; z <= 400; z += 50) {
      if (!island->IsLand(x, z)) continue;
      RaycastHit hit;
      ASSERT_TRUE(world->Raycast({x, 200, z}, Vec3::Down(), hit, 400));
      if (hit.node->tag() != "Ground") continue;  // a roof or a tree
      EXPECT_NEAR(hit.point.y, island->TerrainHeight(x, z), 0.05f) << x << "," << z;
      ++checked;
    }
  EXPECT_GT(checked, 100);
}

TEST_F(IslandPhysicsTest, WallsStopShotsAndOpeningsLetThemThrough) {
  int walls = 0, holes = 0;
  for (const PlacedBuilding& b : island->buildings) {
    for (const Opening& o : b.layout.openings) {
      Vec3 out = b.DirToWorld(o.outward);
      Vec3 from = b.ToWorld(o.center + o.outward * 1.0f);
      RaycastHit hit;
      // Through the middle of the opening: nothing for at least the wall's depth.
      bool blocked = world->Raycast(from, -out, hit, 1.6f);
      EXPECT_FALSE(blocked) << b.ToWorld(o.center);
      holes += !blocked;
      // Beside it: the wall.
      Vec3 side = b.DirToWorld(Cross(Vec3::Up(), o.outward)) * (o.width * 0.5f + 0.15f);
      walls += world->Raycast(from + side, -out, hit, 1.6f);
    }
  }
  EXPECT_GT(holes, 100);
  EXPECT_GT(walls, holes * 9 / 10);
}
