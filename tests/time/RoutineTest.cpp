/*
 * Checks on which frame waiting routines and delayed operations go on, and what ends them. A test
 * puts a behaviour in a scene, starts work on it and steps the application by hand with a fixed
 * frame time, so time is counted in frames rather than by a clock. StartRoutine runs a routine
 * straight to its first wait, so its effects up to there show before the first Step. Routines
 * report through event lists and counters that the test reads between steps.
 */
#include <gtest/gtest.h>

#include "platform/time/Future.hpp"
#include "support/TestApp.hpp"

using namespace isl;
using isl::test::AppFixture;

namespace {
// Events after a wait carry the frame number they happened in, so a test can tell a wait that
// ended in the same frame from one that took another.
struct Runner : Behaviour {
  std::vector<std::string> events;
  TimedRoutine Waits() {
    events.push_back("begin");
    co_await WaitForSeconds(1.0f);
    events.push_back("after 1s@" + std::to_string(app().time().frameCount()));
    co_await NextFrame();
    events.push_back("next@" + std::to_string(app().time().frameCount()));
    co_await EndOfFrame();
    events.push_back("eof@" + std::to_string(app().time().frameCount()));
  }
  // Counts before it waits: 1 on being started, then one more for each frame stepped while it
  // runs.
  TimedRoutine Forever(int* ticks) {
    for (;;) {
      ++*ticks;
      co_await NextFrame();
    }
  }
  TimedRoutine Child(int* step) {
    *step = 1;
    co_await WaitForSeconds(0.1f);
    *step = 2;
  }
  TimedRoutine Parent(int* step) {
    co_await Child(step);
    *step = 3;
  }
  // The future comes in by value, yet a Set on the caller's copy ends this wait: copies share one
  // outcome.
  TimedRoutine Await(Future<int> f, int* out) { *out = co_await f; }
};
}  // namespace

using RoutineTest = AppFixture;

TEST_F(RoutineTest, WaitsResumeInOrderAndScaledTime) {
  Runner* r = nullptr;
  LoadScene([&](Scene& s) { r = &s.CreateNode("R").AddComponent<Runner>(); });
  r->StartRoutine(r->Waits());
  ASSERT_EQ(r->events.size(), 1u);  // ran at once to its first wait
  // 1 s at 1/50 s frames: due at frame 50, then next frame, then its end.
  Step(49, 0.02f);
  // 49 x 0.02 s is 0.98 s, just short of the wait.
  EXPECT_EQ(r->events.size(), 1u);
  Step(1, 0.02f);
  ASSERT_EQ(r->events.size(), 2u);
  EXPECT_EQ(r->events[1], "after 1s@50");
  Step(1, 0.02f);
  // Two events in one step: the end-of-frame wait begun in frame 51 ends in that same frame.
  ASSERT_EQ(r->events.size(), 4u);
  EXPECT_EQ(r->events[2], "next@51");
  EXPECT_EQ(r->events[3], "eof@51");
}

TEST_F(RoutineTest, TimeScaleZeroStopsTimedWaitsOnly) {
  Runner* r = nullptr;
  LoadScene([&](Scene& s) { r = &s.CreateNode("R").AddComponent<Runner>(); });
  int ticks = 0;
  r->StartRoutine(r->Waits());
  r->StartRoutine(r->Forever(&ticks));
  app->time().set_timeScale(0);
  Step(200);
  EXPECT_EQ(r->events.size(), 1u);  // timed wait frozen
  EXPECT_EQ(ticks, 201);            // per-frame waits go on
  app->time().set_timeScale(1);
  // No scaled time passed during the freeze, so the full second is still to come: 60 frames of
  // 1/60 s, and one more to absorb rounding. If the wait ends at frame 60 already, the later waits
  // may end too, so the check sets only a lower bound.
  Step(61);
  EXPECT_GE(r->events.size(), 2u);
}

TEST_F(RoutineTest, EndsOnDeactivateAndDestroy) {
  Runner* r = nullptr;
  Runner* r2 = nullptr;
  LoadScene([&](Scene& s) {
    r = &s.CreateNode("R").AddComponent<Runner>();
    r2 = &s.CreateNode("R2").AddComponent<Runner>();
  });
  int ticks = 0, ticks2 = 0;
  RoutineHandle h = r->StartRoutine(r->Forever(&ticks));
  r2->StartRoutine(r2->Forever(&ticks2));
  Step(3);
  EXPECT_TRUE(h.running());
  r->node().SetActive(false);
  EXPECT_FALSE(h.running());
  r->node().SetActive(true);  // not restarted
  Step(3);
  // 1 at the start and 3 frames make 4; the 3 frames after reactivation add nothing.
  EXPECT_EQ(ticks, 4);
  app->Destroy(r2->node());
  Step(3);
  EXPECT_EQ(ticks2, 8);  // 7 before, and the destroy frame still ran it
  // Disabling the behaviour alone does not stop its routines.
  int ticks3 = 0;
  r->StartRoutine(r->Forever(&ticks3));
  r->set_enabled(false);
  Step(2);
  EXPECT_EQ(ticks3, 3);
}

TEST_F(RoutineTest, NestedRoutinesAndFutures) {
  Runner* r = nullptr;
  LoadScene([&](Scene& s) { r = &s.CreateNode("R").AddComponent<Runner>(); });
  int step = 0;
  r->StartRoutine(r->Parent(&step));
  EXPECT_EQ(step, 1);
  // The child's 0.1 s is about 6 frames of 1/60 s; ten leave room for the parent to go on after
  // it.
  Step(10);
  EXPECT_EQ(step, 3);

  Future<int> f;
  int out = 0;
  r->StartRoutine(r->Await(f, &out));
  Step(2);
  EXPECT_EQ(out, 0);
  f.Set(5);  // completed: resumes in a later frame, not inside Set
  EXPECT_EQ(out, 0);
  Step();
  EXPECT_EQ(out, 5);
  // A future that is ready before the await still resumes a frame later.
  Future<int> ready;
  ready.Set(9);
  r->StartRoutine(r->Await(ready, &out));
  EXPECT_EQ(out, 5);
  Step();
  EXPECT_EQ(out, 9);
}

TEST_F(RoutineTest, InvokeAndInvokeRepeating) {
  struct Caller : Behaviour {
    int once = 0, rep = 0;
    void Awake() override {
      DefineOperation("Once", [this] { ++once; });
      DefineOperation("Rep", [this] { ++rep; });
    }
  };
  Caller* c = nullptr;
  LoadScene([&](Scene& s) { c = &s.CreateNode("C").AddComponent<Caller>(); });
  c->Invoke("Once", 0.5f);
  c->InvokeRepeating("Rep", 0.0f, 0.25f);
  EXPECT_TRUE(c->IsInvoking("Once"));
  Step(50, 0.02f);  // 1 s
  EXPECT_EQ(c->once, 1);
  // 0.25 s is 12.5 frames, so the calls after the first fall on frames 13, 25, 38 and 50. That
  // needs each due time to be counted from the previous due time; counted from the frame that ran
  // the call, the delays would add up and the fifth call would miss the second.
  EXPECT_EQ(c->rep, 5);  // at 0, .25, .5, .75, 1.0
  EXPECT_FALSE(c->IsInvoking("Once"));
  c->CancelInvoke("Rep");
  Step(50, 0.02f);
  EXPECT_EQ(c->rep, 5);
  c->Invoke("Missing", 0);
  Step();
  EXPECT_EQ(log.CountContaining("no operation 'Missing'"), 1);
}

TEST_F(RoutineTest, ExceptionInRoutineIsLoggedAndEndsIt) {
  struct Bad : Behaviour {
    TimedRoutine Go() {
      co_await NextFrame();
      throw std::runtime_error("routine broke");
    }
  };
  Bad* b = nullptr;
  LoadScene([&](Scene& s) { b = &s.CreateNode("B").AddComponent<Bad>(); });
  RoutineHandle h = b->StartRoutine(b->Go());
  // The throw comes on resuming, inside Step, so it has to be caught there; otherwise it would
  // come out of Step and fail the test.
  Step(2);
  EXPECT_FALSE(h.running());
  EXPECT_EQ(log.CountContaining("routine broke"), 1);
}
