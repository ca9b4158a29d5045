// Every scene carries the objects the game looks up by name, path and tag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/IslandBuilder.hpp"
#include "content/Scenes.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "support/TestApp.hpp"
#include "zone/Zone.hpp"
#include "zone/ZoneCircle.hpp"

using namespace isl;
using namespace isl::content;

namespace {

// The paths reach inactive nodes too, while the names must be active, so an object that starts
// switched off can only be listed under byPath.
struct SceneCase {
  const char* scene;
  std::vector<const char*> byName;  // active objects found by name
  std::vector<const char*> byPath;  // slash paths from a root
};

// HUD paths that level1 and training must both carry; the table below appends each scene's own
// paths to them.
const std::vector<const char*> kHudPaths = {
    "GameController/ScreenHUD/WeaponHUD/Weapon",
    "GameController/ScreenHUD/WeaponHUD/Data/Mag",
    "GameController/ScreenHUD/WeaponHUD/Data/Label",
    "TCX-FPP-Rig/TCX-Canvas/TCX-Panel/AidButton/HealthText",
    "TCX-FPP-Rig/TCX-Canvas/PickUP-Items-List/Viewport/Content/ButtonSample",
};

// Takes its first list by value, so appending to it leaves the shared kHudPaths untouched for the
// next scene.
std::vector<const char*> Join(std::vector<const char*> a, const std::vector<const char*>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class ScenesTest : public test::AppFixture {
 protected:
  // Makes the named scene the active one, going from name to index to load. A failed ASSERT
  // returns from this helper only, so the calling test would carry on with whatever scene is
  // active.
  void Load(const char* name) {
    RegisterScenes(*app);
    app->scenes().LoadSceneNow(app->scenes().IndexOf(name));
    ASSERT_EQ(app->activeScene().name(), name);
  }
};

}  // namespace

// Loads each scene of the table in turn in the same application, so every load also has to replace
// the scene before it.
TEST_F(ScenesTest, EverySceneCarriesItsNamedObjects) {
  // PlayerMenu is listed both ways on purpose: the name check shows that it exists once, the path
  // check that it hangs under Stage.
  const SceneCase cases[] = {
      {"startup", {"Main Camera"}, {}},
      {"lobby", {"PlayerData", "PlayerMenu"}, {"Stage/PlayerMenu"}},
      {"level1",
       {"PlayerData", "Player", "GameController", "Musics", "ScreenHUD", "Timer", "TCX-Canvas",
        "Plane", "SeatPoint", "PlaneEndPoint", "Island", "Terrain"},
       Join(kHudPaths,
            {"Plane/SeatPoint", "Island/Terrain", "LootPoints/Loot 000", "BotSeats/Seat 00"})},
      {"training",
       {"Player", "GameController", "ScreenHUD", "TCX-Canvas", "Timer", "Musics"},
       Join(kHudPaths,
            {"GameController/ScreenHUD/Timer/Current", "GameController/ScreenHUD/Timer/Best",
             "GameController/ScreenHUD/InfoUI/Text", "Course/Stage 1/Switch",
             "Course/Stage 1/Targets/Boss/Health/Bar", "Course/Finish"})},
  };
  for (const SceneCase& c : cases) {
    // All scenes share the same check lines, so the trace is what tells a failure in level1 from
    // one in training.
    SCOPED_TRACE(c.scene);
    Load(c.scene);
    // The camera is required in each scene, whatever the row says; startup lists it as well, which
    // adds the exactly-once check there.
    EXPECT_NE(app->Find("Main Camera"), nullptr);
    for (const char* n : c.byName) EXPECT_NE(app->Find(n), nullptr) << n;
    for (const char* p : c.byPath) EXPECT_NE(app->Find(p), nullptr) << p;
    // Each named object exactly once: two builders must not both make it.
    for (const char* n : c.byName) {
      int count = 0;
      // Walks the nodes because Find returns a single match and would hide a duplicate. Each
      // comparison adds 0 or 1 to the count.
      app->activeScene().ForEachNode([&](SceneNode& node) { count += node.name() == n; });
      EXPECT_EQ(count, 1) << n;
    }
  }
}

// Checks what lookups by tag, layer and component depend on, beyond the mere presence of the
// nodes.
TEST_F(ScenesTest, MatchObjectsHaveTheirTagsLayersAndStates) {
  Load("level1");
  SceneNode* player = app->Find("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->tag(), "Player");
  EXPECT_EQ(player->layer(), 8);
  // Compares nodes rather than testing for null: a different object carrying the same tag and
  // found first would fail here.
  EXPECT_EQ(app->FindWithTag("Player"), player);
  EXPECT_EQ(app->FindWithTag("GameController"), app->Find("GameController"));
  EXPECT_EQ(app->FindWithTag("Ground"), app->Find("Island/Terrain"));
  EXPECT_EQ(app->FindWithTag("MainCamera"), app->Find("Main Camera"));
  // The pick-up template is inactive: lookups by name skip it, paths find it.
  SceneNode* sample =
      app->Find("TCX-FPP-Rig/TCX-Canvas/PickUP-Items-List/Viewport/Content/ButtonSample");
  // The lines below dereference the sample, so a missing one has to end the test here.
  ASSERT_NE(sample, nullptr);
  EXPECT_FALSE(sample->activeSelf());
  EXPECT_EQ(app->Find("ButtonSample"), nullptr);
  EXPECT_NE(sample->GetComponent<Button>(), nullptr);
  EXPECT_NE(sample->GetComponent<Image>(), nullptr);
  // The HUD labels are texts the weapon and health code can write to.
  for (const char* p :
       {"GameController/ScreenHUD/WeaponHUD/Data/Label", "GameController/ScreenHUD/Timer",
        "TCX-FPP-Rig/TCX-Canvas/TCX-Panel/AidButton/HealthText"})
    EXPECT_NE(app->Find(p)->GetComponent<Text>(), nullptr) << p;
  // The magazine is shown as one marker per round, enough for the largest magazine.
  SceneNode* mag = app->Find("GameController/ScreenHUD/WeaponHUD/Data/Mag");
  ASSERT_NE(mag, nullptr);
  EXPECT_GE(mag->childCount(), 32);
  for (auto& round : mag->children()) EXPECT_NE(round->GetComponent<Image>(), nullptr);
  EXPECT_NE(app->Find("GameController/ScreenHUD/WeaponHUD/Weapon")->GetComponent<Image>(), nullptr);
  EXPECT_NE(app->Find("GameController/ScreenHUD")->GetComponent<Canvas>(), nullptr);
}

// Holds the scene's marker nodes against the island data they are placed from, index by index.
TEST_F(ScenesTest, MatchMarkersFollowTheIslandData) {
  Load("level1");
  auto* map = app->FindObjectOfType<IslandMap>();
  ASSERT_NE(map, nullptr);
  ASSERT_TRUE(map->data);
  const IslandData& d = *map->data;
  EXPECT_EQ(map->data, ShippedIsland(*app)) << "generated once per application";
  SceneNode* loot = app->Find("LootPoints");
  ASSERT_NE(loot, nullptr);
  // The counts must agree before the loop, since the child index also indexes d.loot and an extra
  // child would read past its end.
  ASSERT_EQ(loot->childCount(), int(d.loot.size()));
  for (int i = 0; i < loot->childCount(); ++i) {
    EXPECT_EQ(loot->GetChild(i)->name(), LootPointName(i));
    EXPECT_EQ(loot->GetChild(i)->position(), d.loot[i].position);
  }
  SceneNode* seats = app->Find("BotSeats");
  ASSERT_EQ(seats->childCount(), int(d.seats.size()));
  // Unit length makes the dot products below the cosine of the angle between facing and flight;
  // above 0.999 means within about 2.6 degrees.
  Vec3 flight = (d.plane.end - d.plane.start).Normalized();
  for (int i = 0; i < seats->childCount(); ++i) {
    EXPECT_EQ(seats->GetChild(i)->position(), d.seats[i].position);
    EXPECT_GT(Dot(seats->GetChild(i)->forward(), flight), 0.999f);
  }
  // The plane sits at the route's start facing its end point.
  SceneNode* plane = app->Find("Plane");
  EXPECT_EQ(plane->position(), d.plane.start);
  EXPECT_GT(Dot(plane->forward(), flight), 0.999f);
  EXPECT_EQ(app->Find("PlaneEndPoint")->position(), d.plane.end);
  // Buildings grouped by town, each at its placement.
  SceneNode* buildings = app->Find("Island/Buildings");
  int count = 0;
  // Buildings sit two levels down, under a group per town, so the groups' child counts are summed:
  // groups of 3 and 4 would give 7.
  for (int g = 0; g < buildings->childCount(); ++g) count += buildings->GetChild(g)->childCount();
  EXPECT_EQ(count, int(d.buildings.size()));
  EXPECT_NE(app->Find("Island/Buildings/" + d.towns[0].name), nullptr);
}

// Follows the zone from the circles it is given by the island to the schedule it has after one
// step.
TEST_F(ScenesTest, TheZoneDrawsItsCirclesFromTheIsland) {
  Load("level1");
  const IslandData& d = *ShippedIsland(*app);
  Zone* zone = app->FindObjectOfType<Zone>();
  ASSERT_NE(zone, nullptr);
  // For the first circles only the number is compared; the last ones are also matched one by one
  // below.
  ASSERT_EQ(zone->FirstZoneCircle.size(), d.firstZones.size());
  ASSERT_EQ(zone->LastZoneCircle.size(), d.lastZones.size());
  for (size_t i = 0; i < d.lastZones.size(); ++i) {
    // Exact equality, without a tolerance: a circle has to take over the island's centre and
    // radius unchanged.
    EXPECT_EQ(zone->LastZoneCircle[i]->node().position(), d.lastZones[i].center);
    EXPECT_EQ(zone->LastZoneCircle[i]->Radius, d.lastZones[i].radius);
  }
  // The schedule it builds ends in a town.
  Step();
  // Read only after the step, because back() on an empty schedule would be undefined. A town index
  // of 0 is valid, hence the comparison with >= 0.
  const ZoneCircleBase& end = zone->ZoneCircles.back().PositionAndRadius;
  EXPECT_GE(d.TownAt(end.Position.x, end.Position.z), 0);
}
