#include <gtest/gtest.h>

#include <cmath>

#include "ZoneTestSupport.hpp"
#include "content/Scenes.hpp"

using namespace isl;
using isl::test::ZoneFixture;

using ZonePrefabTest = ZoneFixture;

TEST_F(ZonePrefabTest, TheMatchSceneHasAZoneReadyToRun) {
  content::RegisterScenes(*app);
  app->scenes().LoadSceneNow(app->scenes().IndexOf("level1"));
  Zone* zone = app->FindObjectOfType<Zone>();
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->StepsToEnd, 6);
  ASSERT_FALSE(zone->FirstZoneCircle.empty());
  ASSERT_FALSE(zone->LastZoneCircle.empty());
  Step();
  ASSERT_EQ(zone->ZoneCircles.size(), 6u);
  // Every step's circle lies inside the one before it, so the zone only closes in.
  for (size_t k = 1; k < zone->ZoneCircles.size(); ++k) {
    const ZoneCircleBase& a = zone->ZoneCircles[k - 1].PositionAndRadius;
    const ZoneCircleBase& b = zone->ZoneCircles[k].PositionAndRadius;
    const float d = std::hypot(a.Position.x - b.Position.x, a.Position.z - b.Position.z);
    EXPECT_LE(d + b.Radius, a.Radius + 1e-3f) << k;
  }
  EXPECT_GE(zone->ZoneCircles.front().PositionAndRadius.Radius, 300);
  EXPECT_LE(zone->ZoneCircles.back().PositionAndRadius.Radius, 60);
  EXPECT_EQ(log.CountContaining("[Zone]"), 0);
}

TEST_F(ZonePrefabTest, TheDefaultScheduleEndsWhenItsTimesAddUp) {
  constexpr float kDt = 1.0f / 30.0f;  // a phone's frame rate
  Zone& zone = LoadZone(content::ZonePrefabSettings{}, /*linearCurve=*/false);
  Step(1, kDt);
  double expected = 0;
  for (int k = 0; k < zone.StepsToEnd - 1; ++k)
    expected += zone.ZoneCircles[k].StartDelay + zone.ZoneCircles[k].ShrinkingTime;
  ASSERT_TRUE(RunToEnd(kDt));
  // Measured in frames: the timer holds the clock of the last pass, not of the end.
  const double began = recorder.Of("StartWaitingForShrinking").front().frame * double(kDt);
  const double ended = recorder.Of("EndOfLastStep").front().frame * double(kDt);
  // Each of the ten phases ends on the first frame after its clock has run
  // out: one frame to notice, plus less than one of rounding to whole frames.
  const int phases = 2 * (zone.StepsToEnd - 1);
  EXPECT_GE(ended - began, expected + phases * kDt - 1e-3);
  EXPECT_LE(ended - began, expected + 2 * phases * kDt + 1e-3);
  EXPECT_EQ(zone.CurStep(), 5);
  EXPECT_TRUE(zone.IsShrinking());
  EXPECT_FLOAT_EQ(zone.CurrentSafeZone.Radius, zone.ZoneCircles.back().PositionAndRadius.Radius);
}

TEST_F(ZonePrefabTest, AZoneKeptAcrossASceneLoadRunsOn) {
  Zone& zone = LoadZone(isl::test::TwoMarkers({0, 0, 0}, 60, {10, 0, 0}, 50, 3));
  Step(30);
  app->DontDestroyOnLoad(zone.node());
  LoadScene([](Scene& s) { s.CreateNode("Lobby"); });
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(zone.CurStep(), 2);
  EXPECT_EQ(recorder.Count("StartWaitingForShrinking"), 2);
  EXPECT_FLOAT_EQ(zone.CurrentSafeZone.Radius, 50);
}
