#include "platform/scene/Singleton.hpp"

#include <gtest/gtest.h>

#include "ZoneTestSupport.hpp"

using namespace isl;
using isl::test::TwoMarkers;
using isl::test::ZoneFixture;

namespace isl::test {
/// A plain single-instance behaviour, to see the base without a zone's own start-up.
class Beacon : public Singleton<Beacon> {
 public:
  ISL_CLONEABLE(Beacon)
};
}  // namespace isl::test

using SingletonTest = ZoneFixture;

namespace {
const char* kZoneGone = "[Singleton] Instance 'isl::Zone' already destroyed. Returning null.";
}

TEST_F(SingletonTest, ReturnsTheScenesZone) {
  Zone& zone = LoadZone(TwoMarkers({0, 0, 0}, 60, {10, 0, 0}, 50, 3));
  EXPECT_EQ(Zone::Instance(*app), &zone);
  Step();
  EXPECT_EQ(Zone::Instance(*app), &zone);
  EXPECT_EQ(log.Count(kZoneGone), 0);
}

TEST_F(SingletonTest, WithoutOneMakesANodeThatSurvivesLoads) {
  LoadScene([](Scene&) {});
  test::Beacon* beacon = test::Beacon::Instance(*app);
  ASSERT_NE(beacon, nullptr);
  EXPECT_EQ(beacon->node().name(), "isl::test::Beacon (Singleton)");
  EXPECT_EQ(&beacon->node().scene(), &app->persistentScene());
  LoadScene([](Scene& s) { s.CreateNode("Other"); });
  Step();
  EXPECT_EQ(test::Beacon::Instance(*app), beacon);
  EXPECT_EQ(app->FindObjectsOfType<test::Beacon>().size(), 1u);

  // The zone's own made-up node carries the zone type's full name.
  Zone* zone = Zone::Instance(*app);
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->node().name(), "isl::Zone (Singleton)");
}

TEST_F(SingletonTest, AfterTheZoneIsDestroyedThereIsNoneEvenInALaterMatch) {
  Zone& zone = LoadZone(TwoMarkers({0, 0, 0}, 60, {10, 0, 0}, 50, 3));
  Step();
  app->DontDestroyOnLoad(zone.node());  // kept across loads, as the zone damage does
  app->Destroy(zone.node());            // as leaving the match does
  Step();
  EXPECT_EQ(Zone::Instance(*app), nullptr);
  EXPECT_EQ(log.Count(kZoneGone), 1);
  for (const LogEntry& e : log.Entries())
    if (e.text == kZoneGone) {
      EXPECT_EQ(e.level, LogLevel::Warning);
    }

  // The next match brings its own zone, yet the single instance stays gone.
  Zone& next = LoadZone(TwoMarkers({0, 0, 0}, 60, {10, 0, 0}, 50, 3));
  Step();
  EXPECT_TRUE(next.alive());
  EXPECT_EQ(Zone::Instance(*app), nullptr);
  EXPECT_EQ(log.Count(kZoneGone), 2);
  EXPECT_EQ(app->FindObjectsOfType<Zone>().size(), 1u);  // and none was made up
}

TEST_F(SingletonTest, NoneOnceTheApplicationQuits) {
  Zone& zone = LoadZone(TwoMarkers({0, 0, 0}, 60, {10, 0, 0}, 50, 3));
  EXPECT_EQ(Zone::Instance(*app), &zone);
  app->Quit();
  EXPECT_EQ(Zone::Instance(*app), nullptr);
  EXPECT_EQ(log.Count(kZoneGone), 1);
}

TEST_F(SingletonTest, EachGameRunHasItsOwnInstance) {
  Zone& zone = LoadZone(TwoMarkers({0, 0, 0}, 60, {10, 0, 0}, 50, 3));
  app->Destroy(zone.node());
  Step();
  ASSERT_EQ(Zone::Instance(*app), nullptr);
  // A new run of the game starts afresh.
  test::TempDir otherDir;
  AppConfig cfg;
  cfg.dataDir = otherDir.path;
  Application other(cfg);
  other.scenes().Register(0, "test", [](Scene& s) {
    content::BuildZonePrefab(s, TwoMarkers({0, 0, 0}, 60, {10, 0, 0}, 50, 3));
  });
  other.scenes().LoadSceneNow(0);
  Zone* fresh = Zone::Instance(other);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(&fresh->scene(), &other.activeScene());
}
