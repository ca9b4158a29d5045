#include <gtest/gtest.h>

#include "ZoneTestSupport.hpp"

using namespace isl;
using isl::test::TwoMarkers;
using isl::test::ZoneEventRecord;
using isl::test::ZoneFixture;

using ZonePhaseTest = ZoneFixture;

namespace {
constexpr float kDt = 1.0f / 60.0f;
}

TEST_F(ZonePhaseTest, WaitCountsDownToZeroThenShrinkLandsOnTheNextCircle) {
  // 300 -> 290 in three steps: circle 1 lies a third of the way, at (40/3, 0,
  // 20/3) with radius 296.67, so the first shrink takes 5 s.
  Zone& zone = LoadZone(TwoMarkers({0, 0, 0}, 300, {40, 0, 20}, 290, 3));
  Step();
  const auto starts = recorder.Of("StartWaitingForShrinking");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_FLOAT_EQ(starts[0].secondsLeft(), 20);
  EXPECT_NEAR(starts[0].next.Radius, 296.6667f, 1e-3f);
  EXPECT_FALSE(zone.IsShrinking());

  ASSERT_TRUE(StepUntil([&] { return recorder.Count("AreaStartShrinking") > 0; }, 2000));
  // Waiting: one event a frame from the very first frame, counting down to 0
  // (or just below) at the last one; never shrinking meanwhile.
  const auto waits = recorder.Of("WaitingForShrinking");
  ASSERT_GE(waits.size(), 1200u);
  EXPECT_EQ(waits.front().frame, starts[0].frame);
  EXPECT_FLOAT_EQ(waits.front().secondsLeft(), 20);
  EXPECT_LE(waits.back().secondsLeft(), 0);
  EXPECT_GT(waits.back().secondsLeft(), -kDt);
  for (size_t i = 0; i < waits.size(); ++i) {
    EXPECT_FALSE(waits[i].shrinking);
    EXPECT_EQ(waits[i].step, 0);
    EXPECT_FLOAT_EQ(waits[i].current.Radius, 300);
    if (i > 0) {
      EXPECT_EQ(waits[i].frame, waits[i - 1].frame + 1);
    }
  }

  ASSERT_TRUE(StepUntil([&] { return recorder.Count("StartWaitingForShrinking") > 1; }, 2000));
  const auto start = recorder.Of("AreaStartShrinking")[0];
  EXPECT_NEAR(start.secondsLeft(), 5, 1e-3f);
  const auto shrinks = recorder.Of("AreaIsShrinking");
  ASSERT_GE(shrinks.size(), 300u);
  // The first pass is in the start's frame with nothing moved yet.
  EXPECT_EQ(shrinks.front().frame, start.frame);
  EXPECT_FLOAT_EQ(shrinks.front().current.Radius, 300);
  // Centre and radius move together, linearly in time, and land exactly.
  for (const ZoneEventRecord& r : shrinks) {
    EXPECT_TRUE(r.shrinking);
    const float s = Clamp01((r.currentTime - start.currentTime) / start.secondsLeft());
    EXPECT_NEAR(r.current.Radius, 300 - 10 / 3.0f * s, 1e-3f);
    EXPECT_NEAR(r.current.Position.x, 40 / 3.0f * s, 1e-3f);
    EXPECT_NEAR(r.current.Position.z, 20 / 3.0f * s, 1e-3f);
  }
  EXPECT_EQ(shrinks.back().current.Radius, zone.ZoneCircles[1].PositionAndRadius.Radius);
  EXPECT_EQ(shrinks.back().current.Position, zone.ZoneCircles[1].PositionAndRadius.Position);
  EXPECT_LE(shrinks.back().secondsLeft(), 0);
  EXPECT_GT(shrinks.back().secondsLeft(), -kDt);
  // The next wait begins at the reached circle, heading for the last one.
  EXPECT_EQ(zone.CurStep(), 1);
  EXPECT_FALSE(zone.IsShrinking());
  EXPECT_NEAR(zone.CurrentSafeZone.Radius, 296.6667f, 1e-3f);
  EXPECT_EQ(zone.NextSafeZone.Position, Vec3(40, 0, 20));
  EXPECT_FLOAT_EQ(zone.NextSafeZone.Radius, 290);
}

TEST_F(ZonePhaseTest, FiveWaitsAndFiveShrinksThenTheScheduleRestsFinished) {
  Zone& zone = LoadZone(TwoMarkers({0, 0, 0}, 60, {10, 0, 0}, 50, 6));
  const ZoneCircleBase* current = &zone.CurrentSafeZone;
  ASSERT_TRUE(RunToEnd());
  std::vector<std::string> expected;
  for (int k = 0; k < 5; ++k)
    for (const char* e : {"StartWaitingForShrinking", "WaitingForShrinking", "AreaStartShrinking",
                          "AreaIsShrinking"})
      expected.push_back(e);
  expected.push_back("EndOfLastStep");
  EXPECT_EQ(recorder.Phases(), expected);
  // Each wait starts with CurStep = shrinks done so far and the next circle set.
  const auto starts = recorder.Of("StartWaitingForShrinking");
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(starts[k].step, k);
    EXPECT_FLOAT_EQ(starts[k].next.Radius, zone.ZoneCircles[k + 1].PositionAndRadius.Radius);
  }
  // Finished: CurStep is N - 1, still shrinking, on the last circle, and quiet.
  const size_t events = recorder.records.size();
  Step(600);
  EXPECT_EQ(recorder.records.size(), events);
  EXPECT_EQ(zone.CurStep(), 5);
  EXPECT_TRUE(zone.IsShrinking());
  EXPECT_EQ(&zone.CurrentSafeZone, current);  // the same record throughout
  EXPECT_EQ(zone.CurrentSafeZone.Position, Vec3(10, 0, 0));
  EXPECT_FLOAT_EQ(zone.CurrentSafeZone.Radius, 50);
  // A restart after the finish would run past the last circle: refused.
  zone.StartWaitingForNewSafeZone();
  Step(10);
  EXPECT_EQ(recorder.records.size(), events);
  EXPECT_EQ(log.CountContaining("has already finished"), 1);
}

TEST_F(ZonePhaseTest, ZeroOrNegativeShrinkingTimeKeepsTheCircleAndMovesOn) {
  for (float time : {0.0f, -5.0f}) {
    Zone& zone = LoadZone(TwoMarkers({0, 0, 0}, 1, {0, 0, 0}, 1, 3));
    zone.ResetupZoneCirclesOnStart = false;
    zone.ZoneCircles = {
        {{{0, 0, 0}, 100}, 1, time}, {{{30, 0, 0}, 100}, 1, 6}, {{{30, 0, 0}, 40}, 1, 0}};
    zone.CurrentSafeZone = {{0, 0, 0}, 100};
    recorder.records.clear();
    ASSERT_TRUE(StepUntil([&] { return recorder.Count("StartWaitingForShrinking") > 1; }, 200));
    const auto second = recorder.Of("StartWaitingForShrinking")[1];
    EXPECT_EQ(recorder.Count("AreaStartShrinking"), 1) << time;
    EXPECT_EQ(recorder.Count("AreaIsShrinking"), 0) << time;
    // The shrink and the next wait happen in one frame, the circle unmoved.
    EXPECT_EQ(second.frame, recorder.Of("AreaStartShrinking")[0].frame) << time;
    EXPECT_EQ(second.step, 1) << time;
    EXPECT_FALSE(second.shrinking) << time;
    EXPECT_FALSE(zone.IsShrinking()) << time;
    EXPECT_EQ(zone.CurrentSafeZone.Position, Vec3(0, 0, 0)) << time;
    EXPECT_FLOAT_EQ(zone.CurrentSafeZone.Radius, 100) << time;
    EXPECT_FLOAT_EQ(second.next.Radius, 40) << time;
    // The next shrink starts from where the circle stayed.
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(zone.CurStep(), 2);
    EXPECT_EQ(zone.CurrentSafeZone.Position, Vec3(30, 0, 0));
    EXPECT_FLOAT_EQ(zone.CurrentSafeZone.Radius, 40);
  }
}

TEST_F(ZonePhaseTest, ASuppliedScheduleIsUsedOnlyUpToStepsToEnd) {
  Zone& zone = LoadZone(TwoMarkers({0, 0, 0}, 1, {0, 0, 0}, 1, 3));
  zone.ResetupZoneCirclesOnStart = false;
  zone.ZoneCircles = {{{{0, 0, 0}, 50}, 0.5f, 1},
                      {{{0, 0, 0}, 40}, 0.5f, 1},
                      {{{0, 0, 0}, 30}, 0.5f, 1},
                      {{{0, 0, 0}, 20}, 0.5f, 1}};
  zone.CurrentSafeZone = {{0, 0, 0}, 50};
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(recorder.Count("AreaStartShrinking"), 2);
  EXPECT_EQ(zone.CurStep(), 2);
  EXPECT_FLOAT_EQ(zone.CurrentSafeZone.Radius, 30);
}

TEST_F(ZonePhaseTest, ASecondStartWhileRunningIsRefused) {
  Zone& zone = LoadZone(TwoMarkers({0, 0, 0}, 60, {10, 0, 0}, 50, 3));
  Step();
  zone.StartWaitingForNewSafeZone();
  EXPECT_EQ(log.CountContaining("already running"), 1);
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(recorder.Count("StartWaitingForShrinking"), 2);
  EXPECT_EQ(recorder.Count("EndOfLastStep"), 1);
  EXPECT_EQ(zone.CurStep(), 2);
}

TEST_F(ZonePhaseTest, ABrokenSceneLogsOneErrorAndTheZoneNeverStarts) {
  struct Case {
    const char* name;
    std::function<void(Zone&)> breakIt;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"no first candidate", [](Zone& z) { z.FirstZoneCircle.clear(); }, "FirstZoneCircle"},
      {"no last candidate", [](Zone& z) { z.LastZoneCircle.clear(); }, "LastZoneCircle"},
      {"only a destroyed first candidate",
       [](Zone& z) { z.FirstZoneCircle[0]->app().Destroy(z.FirstZoneCircle[0]->node()); },
       "FirstZoneCircle"},
      {"one step", [](Zone& z) { z.StepsToEnd = 1; }, "StepsToEnd is 1"},
      {"no steps", [](Zone& z) { z.StepsToEnd = 0; }, "StepsToEnd is 0"},
      {"negative steps", [](Zone& z) { z.StepsToEnd = -3; }, "StepsToEnd is -3"},
      {"supplied schedule too short",
       [](Zone& z) {
         z.ResetupZoneCirclesOnStart = false;
         z.ZoneCircles = {{{{0, 0, 0}, 50}, 1, 1}, {{{0, 0, 0}, 40}, 1, 1}};
       },
       "holds 2 steps"},
      {"no supplied schedule", [](Zone& z) { z.ResetupZoneCirclesOnStart = false; },
       "holds 0 steps"},
  };
  for (const Case& c : cases) {
    Zone& zone = LoadZone(TwoMarkers({0, 0, 0}, 60, {10, 0, 0}, 50, 3));
    // Held back for a frame so a destroyed marker is gone before the first frame.
    zone.set_enabled(false);
    c.breakIt(zone);
    Step();
    recorder.records.clear();
    log.Clear();
    zone.set_enabled(true);
    Step(120);
    int errors = 0;
    for (const LogEntry& e : log.Entries()) errors += e.level == LogLevel::Error;
    EXPECT_EQ(errors, 1) << c.name;
    EXPECT_EQ(log.CountContaining(c.why), 1) << c.name;
    EXPECT_EQ(log.CountContaining("The zone does not start."), 1) << c.name;
    EXPECT_TRUE(recorder.records.empty()) << c.name;
    EXPECT_EQ(zone.CurStep(), 0) << c.name;
    EXPECT_FALSE(zone.IsShrinking()) << c.name;
  }
}
