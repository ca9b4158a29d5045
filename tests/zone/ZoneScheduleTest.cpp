/*
 * Checks the plan a zone makes, its circles, delays and shrinking times, against values worked out
 * by hand. The tests build a scene with LoadZone, change the zone's fields while it has not yet
 * started, then Step once so that it starts and fills ZoneCircles. A middle circle k lies at
 * fraction t = curve(k / steps) between the first and last markers, while the two end circles take
 * their markers as they are. One test also runs the zone to its end and reads the recorded events.
 */
#include <gtest/gtest.h>

#include <map>

#include "ZoneTestSupport.hpp"

using namespace isl;
using isl::test::TwoMarkers;
using isl::test::ZoneFixture;

using ZoneScheduleTest = ZoneFixture;

TEST_F(ZoneScheduleTest, LinearCurveFrom300To50InSixSteps) {
  // First and last markers at their own heights; the zone object higher up.
  Zone& zone = LoadZone(TwoMarkers({100, 7, -50}, 300, {-20, 3, 40}, 50, 6, {5, 12, 5}));
  // The zone starts on this frame; before it there is no plan to read.
  Step();
  ASSERT_EQ(zone.ZoneCircles.size(), 6u);
  // Circle k has radius 300 - 250 * k / 6, so k = 1 gives 258.33. The last is the marker's own 50
  // and not the 91.67 that k = 5 would give, which makes the final drop twice as large as the
  // others.
  const float radii[] = {300, 258.3333f, 216.6667f, 175, 133.3333f, 50};
  // Time follows the drop in radius at 1.5 per unit: 41.67 * 1.5 = 62.5, and the double last drop
  // of 83.33 takes 125. The last circle has nothing to shrink to, hence 0.
  const float shrink[] = {62.5f, 62.5f, 62.5f, 62.5f, 125, 0};
  for (int k = 0; k < 6; ++k) {
    const ZoneCircleInfo& step = zone.ZoneCircles[k];
    EXPECT_NEAR(step.PositionAndRadius.Radius, radii[k], 1e-3f) << k;
    EXPECT_NEAR(step.ShrinkingTime, shrink[k], 1e-3f) << k;
    EXPECT_EQ(step.StartDelay, 20) << k;
  }
  // First and last take their markers' full positions.
  EXPECT_EQ(zone.ZoneCircles[0].PositionAndRadius.Position, Vec3(100, 7, -50));
  EXPECT_EQ(zone.ZoneCircles[5].PositionAndRadius.Position, Vec3(-20, 3, 40));
  // Intermediate circles: x and z along the line, the zone object's height.
  for (int k = 1; k < 5; ++k) {
    const Vec3 p = zone.ZoneCircles[k].PositionAndRadius.Position;
    EXPECT_NEAR(p.x, 100 - 120 * k / 6.0f, 1e-3f) << k;
    EXPECT_FLOAT_EQ(p.y, 12) << k;
    EXPECT_NEAR(p.z, -50 + 90 * k / 6.0f, 1e-3f) << k;
  }
  EXPECT_EQ(zone.CurrentSafeZone.Position, Vec3(100, 7, -50));
  EXPECT_FLOAT_EQ(zone.CurrentSafeZone.Radius, 300);
  EXPECT_EQ(zone.NextSafeZone.Position, zone.ZoneCircles[1].PositionAndRadius.Position);
  EXPECT_FLOAT_EQ(zone.NextSafeZone.Radius, zone.ZoneCircles[1].PositionAndRadius.Radius);
}

TEST_F(ZoneScheduleTest, SizeCurveIsSampledBetweenItsKeysAndClamped) {
  struct Case {
    const char* name;
    AnimationCurve curve;
    int steps;
    std::vector<float> radii;  // first 300, last 50
  };
  const std::vector<Case> cases = {
      // Flat tangents: t(0.25) = 0.15625, t(0.5) = 0.5.
      {"ease in and out", AnimationCurve::EaseInOut(0, 0, 1, 1), 4, {300, 260.9375f, 175, 50}},
      // Steep tangents overshoot to 1.5 at 0.5, clamped to 1: the last circle's size.
      {"overshoot", AnimationCurve({{0, 0, 0, 4}, {1, 1, -4, 0}}), 4, {300, 73.4375f, 50, 50}},
      {"below zero", AnimationCurve::Constant(0, 1, -2), 3, {300, 300, 50}},
      {"no keys", AnimationCurve(), 3, {300, 300, 50}},
  };
  for (const Case& c : cases) {
    Zone& zone = LoadZone(TwoMarkers({0, 0, 0}, 300, {80, 0, 0}, 50, c.steps));
    // Replaces the linear curve that LoadZone put in, and must come before Step, when the circles
    // are computed.
    zone.ZoneCirclesSizeCurve = c.curve;
    zone.StartupTheZoneOnStart = false;
    Step();
    ASSERT_EQ(zone.ZoneCircles.size(), c.radii.size()) << c.name;
    for (size_t k = 0; k < c.radii.size(); ++k)
      EXPECT_NEAR(zone.ZoneCircles[k].PositionAndRadius.Radius, c.radii[k], 1e-3f)
          << c.name << " step " << k;
    // Centre and radius move by the same fraction.
    for (size_t k = 1; k + 1 < c.radii.size(); ++k) {
      // Recovers the fraction from the radius, 250 being 300 - 50. In the first case 260.9375
      // gives 0.15625, so x must be 12.5.
      float t = (300 - zone.ZoneCircles[k].PositionAndRadius.Radius) / 250;
      EXPECT_NEAR(zone.ZoneCircles[k].PositionAndRadius.Position.x, 80 * t, 1e-3f) << c.name;
    }
  }
}

TEST_F(ZoneScheduleTest, TwoStepsGoStraightFromFirstToLast) {
  Zone& zone = LoadZone(TwoMarkers({10, 0, 10}, 100, {20, 0, 0}, 90, 2));
  Step();
  ASSERT_EQ(zone.ZoneCircles.size(), 2u);
  // A drop of 10 at 1.5 per unit.
  EXPECT_FLOAT_EQ(zone.ZoneCircles[0].ShrinkingTime, 15);
  EXPECT_FLOAT_EQ(zone.ZoneCircles[1].ShrinkingTime, 0);
  ASSERT_TRUE(RunToEnd());
  // One wait, one shrink, the end.
  EXPECT_EQ(recorder.Phases(),
            (std::vector<std::string>{"StartWaitingForShrinking", "WaitingForShrinking",
                                      "AreaStartShrinking", "AreaIsShrinking", "EndOfLastStep"}));
  EXPECT_EQ(zone.CurStep(), 1);
  // The zone stays in its shrinking state after the last step, so this flag alone does not tell
  // that it is still moving.
  EXPECT_TRUE(zone.IsShrinking());
  EXPECT_EQ(zone.CurrentSafeZone.Position, Vec3(20, 0, 0));
  EXPECT_FLOAT_EQ(zone.CurrentSafeZone.Radius, 90);
}

TEST_F(ZoneScheduleTest, CandidatesAreDrawnUniformlyAmongLiveMarkers) {
  content::ZonePrefabSettings s;
  s.firstCircles = {{{0, 0, 0}, 300}, {{10, 0, 0}, 310}, {{20, 0, 0}, 320}, {{30, 0, 0}, 330}};
  s.lastCircles = {{{0, 0, 5}, 40}, {{0, 0, 6}, 50}, {{0, 0, 7}, 60}};
  Zone& zone = LoadZone(s);
  zone.StartupTheZoneOnStart = false;
  // A destroyed marker is no candidate.
  app->Destroy(zone.FirstZoneCircle[3]->node());
  Step();
  std::map<float, int> firsts, lasts;
  for (int i = 0; i < 600; ++i) {
    // Each call draws again and replaces the plan; the size check below would fail if circles
    // piled up.
    zone.SetupCircles();
    ASSERT_EQ(zone.ZoneCircles.size(), 6u);
    // Every marker has its own radius, so the radius identifies which one was drawn.
    ++firsts[zone.ZoneCircles.front().PositionAndRadius.Radius];
    ++lasts[zone.ZoneCircles.back().PositionAndRadius.Radius];
  }
  EXPECT_EQ(firsts.size(), 3u);
  EXPECT_EQ(firsts.count(330), 0u);
  // With 600 draws at one in three the standard deviation is about 11.5, so 140 lies some five
  // deviations below the mean and a fair draw practically never fails here.
  for (auto [radius, n] : firsts) EXPECT_GT(n, 140) << radius;  // 200 expected each
  EXPECT_EQ(lasts.size(), 3u);
  for (auto [radius, n] : lasts) EXPECT_GT(n, 140) << radius;
}
