// The match scene loaded headless, as a match starts: the named objects are
// there and the navigation mesh covers the island, reaches every loot point
// and zone centre, joins the towns, and takes its drop-down and jump links.
#include <gtest/gtest.h>

#include <cmath>

#include "content/IslandBuilder.hpp"
#include "content/Scenes.hpp"
#include "platform/navigation/NavigationWorld.hpp"
#include "platform/scene/Scene.hpp"
#include "support/TestApp.hpp"

using namespace isl;
using namespace isl::content;

namespace {

// Adds up the straight segments between neighbouring corners. Corners (0,0,0), (3,0,0), (3,0,4)
// give 3 + 4 = 7. The loop starts at 1, so a path with no corner or a single one has length 0.
float PathLength(const NavMeshPath& p) {
  float len = 0;
  for (size_t i = 1; i < p.corners.size(); ++i) len += Distance(p.corners[i - 1], p.corners[i]);
  return len;
}

// Looks at the corners alone, not at the segments between them: a path that runs straight past
// `point` without a corner there gives false.
bool PassesNear(const NavMeshPath& p, Vec3 point, float within) {
  for (Vec3 c : p.corners)
    if (Distance(c, point) < within) return true;
  return false;
}

// All tests load the scene on one data folder: the first builds the
// navigation mesh and caches it, the others load it from the cache.
class Level1Test : public ::testing::Test {
 protected:
  // The folder is made once before the first test and deleted after the last, so it outlives each
  // test's Application, which uses it as its data folder.
  static void SetUpTestSuite() { shared = new test::TempDir; }
  static void TearDownTestSuite() {
    delete shared;
    shared = nullptr;
  }
  // The order matters: the data folder is set before the Application is built from the config, the
  // scenes are registered before "level1" is looked up by name, and one frame runs before the
  // tests read anything.
  void SetUp() override {
    Log::SetEchoToStderr(false);
    AppConfig cfg;
    cfg.dataDir = shared->path;
    app = std::make_unique<Application>(cfg);
    RegisterScenes(*app);
    app->scenes().LoadSceneNow(app->scenes().IndexOf("level1"));
    Step();
    island = ShippedIsland(*app).get();
    nav = &app->System<NavigationWorld>();
  }
  void TearDown() override {
    // Ends this test's application while the data folder still exists. `island` and `nav` dangle
    // from here on; SetUp fills them again for the next test.
    app.reset();
    Log::SetEchoToStderr(true);
  }
  void Step() { app->Step(1.0f / 60.0f); }
  static test::TempDir* shared;
  std::unique_ptr<Application> app;
  // Borrowed, like `nav`: the fixture keeps plain pointers and must not use them once `app` is
  // gone.
  const IslandData* island = nullptr;
  NavigationWorld* nav = nullptr;
};

test::TempDir* Level1Test::shared = nullptr;

}  // namespace

TEST_F(Level1Test, LoadsWithItsNamedObjectsAndANavigationMesh) {
  // "/Player" by path: the player waits inactive in the plane until the jump.
  for (const char* path :
       {"PlayerData", "/Player", "GameController", "Musics", "ScreenHUD", "Timer",
        "GameController/ScreenHUD/WeaponHUD/Weapon", "GameController/ScreenHUD/WeaponHUD/Data/Mag",
        "GameController/ScreenHUD/WeaponHUD/Data/Label",
        "TCX-FPP-Rig/TCX-Canvas/TCX-Panel/AidButton/HealthText",
        "TCX-FPP-Rig/TCX-Canvas/PickUP-Items-List/Viewport/Content/ButtonSample"})
    EXPECT_NE(app->Find(path), nullptr) << path;
  ASSERT_TRUE(nav->hasNavMesh()) << nav->lastBuild().message;
  // Having a mesh is not enough, since a tiny one would pass the line above; the tile count shows
  // that the build covered a large area.
  EXPECT_GT(nav->lastBuild().tiles, 100);
}

TEST_F(Level1Test, EveryLootPointAndZoneCentreIsOnTheMesh) {
  ASSERT_TRUE(nav->hasNavMesh());
  int missed = 0;
  for (const LootPoint& l : island->loot) {
    NavMeshHit hit = nav->SamplePosition(l.position, 1.0f, NavAreas::kAllAreas);
    // The search radius is a full unit, so it can find a surface above or below the point. The
    // height check rejects those: a point at y 3.0 matched at y 2.2 is within the radius but 0.8
    // off, and counts as missed.
    if (!hit.hit || std::fabs(hit.position.y - l.position.y) > 0.5f) {
      ++missed;
      ADD_FAILURE() << "loot point off the mesh at " << l.position;
    }
  }
  EXPECT_EQ(missed, 0);
  for (const auto* zones : {&island->firstZones, &island->lastZones})
    for (const ZoneCircleCandidate& z : *zones) {
      // Zone centres get a wider search of 2 and no height check, so a centre needs walkable
      // ground near it rather than exactly at its own height.
      NavMeshHit hit = nav->SamplePosition(z.center, 2.0f, NavAreas::kAllAreas);
      EXPECT_TRUE(hit.hit) << "zone centre " << z.center;
    }
}

TEST_F(Level1Test, BotsWalkInThroughTheDoorsToTheLootInside) {
  ASSERT_TRUE(nav->hasNavMesh());
  for (size_t i = 0; i < island->buildings.size(); ++i) {
    const PlacedBuilding& b = island->buildings[i];
    // The loop does not stop at the first match, so with several ground floor doors the last one
    // listed is used.
    const Opening* door = nullptr;
    for (const Opening& o : b.layout.openings)
      if (o.kind == OpeningKind::Door && o.floor == 0) door = &o;
    ASSERT_NE(door, nullptr);
    // The start point is worked out in the building's own frame, 2.5 out from the door with the
    // door centre's height replaced by 0, and only then moved to the world, so the building's
    // placement applies to the whole sum.
    Vec3 outside = b.ToWorld(Vec3{door->center.x, 0, door->center.z} + door->outward * 2.5f);
    for (Vec3 local : b.layout.lootInside) {
      Vec3 to = b.ToWorld(local);
      NavMeshPath path;
      ASSERT_TRUE(nav->CalculatePath(outside, to, NavAreas::kAllAreas, path));
      // A true result from CalculatePath does not settle it: the status must also say that the
      // path gets all the way to the loot.
      EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete)
          << BuildingKindName(b.layout.kind) << " " << i << " to " << local;
    }
  }
}

TEST_F(Level1Test, EveryTownIsReachableFromEveryOther) {
  ASSERT_TRUE(nav->hasNavMesh());
  // `b` starts after `a`, so each pair is tried once and in one direction: four towns would give 3
  // + 2 + 1 = 6 paths.
  for (size_t a = 0; a < island->towns.size(); ++a)
    for (size_t b = a + 1; b < island->towns.size(); ++b) {
      NavMeshPath path;
      Vec3 from = island->towns[a].center, to = island->towns[b].center;
      ASSERT_TRUE(nav->CalculatePath(from, to, NavAreas::kAllAreas, path));
      EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete)
          << island->towns[a].name << " to " << island->towns[b].name;
      ASSERT_FALSE(path.corners.empty());
      EXPECT_LT(Distance(path.corners.back(), to), 1.0f);
      // No route can be shorter than the straight line between its ends. The slack of 1 is there
      // because the path may end a little off the town centre: towns 100 apart with an end 0.9
      // short can give 99.1.
      EXPECT_GE(PathLength(path), Distance(from, to) - 1.0f);
    }
}

TEST_F(Level1Test, BotsDropFromBalconiesAndJumpBetweenRoofs) {
  ASSERT_TRUE(nav->hasNavMesh());
  int drops = 0, jumps = 0;
  for (const NavLink& l : island->links) {
    NavMeshPath path;
    // A link without a path is not reported here; it is left out of both counts and so breaks the
    // total at the end.
    if (!nav->CalculatePath(l.start, l.end, NavAreas::kAllAreas, path)) continue;
    // Taking the link is the short way: no walk round by stairs or ramps.
    float direct = Distance(l.start, l.end);
    // All three conditions are needed. With a direct distance of 4 the path may be up to 5.5 long,
    // and it must have a corner within 0.8 of each end of the link.
    if (PathLength(path) < direct + 1.5f && PassesNear(path, l.start, 0.8f) &&
        PassesNear(path, l.end, 0.8f)) {
      (l.kind == LinkKind::DropDown ? drops : jumps)++;
      if (l.kind == LinkKind::JumpAcross) {
        NavMeshPath back;
        // The result has to be checked by itself, because an empty path has length 0 and would
        // pass the length limit below. Drop-downs are not asked for a way back.
        EXPECT_TRUE(nav->CalculatePath(l.end, l.start, NavAreas::kAllAreas, back));
        EXPECT_LT(PathLength(back), direct + 1.5f) << "jumps go both ways";
      }
    }
  }
  // The total below would also match if all links were of one kind, so each kind must show up at
  // least once.
  EXPECT_GT(drops, 0);
  EXPECT_GT(jumps, 0);
  // Every link works, not one by luck.
  EXPECT_EQ(drops + jumps, int(island->links.size()))
      << drops << " drops and " << jumps << " jumps work";
}
