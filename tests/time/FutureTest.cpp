// Futures that fail: a failure completes the future as surely as a value,
// reaches whoever waits for it, and is never overwritten by a late value.
#include <gtest/gtest.h>

#include <string>

#include "platform/time/Future.hpp"
#include "support/TestApp.hpp"

using namespace isl;
using isl::test::AppFixture;

namespace {

struct Waiter : Behaviour {
  std::string outcome;
  TimedRoutine AwaitInt(Future<int> f) {
    try {
      int v = co_await f;
      outcome = "value " + std::to_string(v);
    } catch (const FutureFailed& e) {
      outcome = std::string("failed: ") + e.what();
    }
  }
  TimedRoutine AwaitStatus(Future<Status> f) {
    Status st = co_await f;
    outcome = st.ok ? "ok" : "status: " + st.message;
  }
};

using FutureTest = AppFixture;

TEST_F(FutureTest, AFailureCompletesTheFutureAndReachesItsWaiters) {
  Waiter* w = nullptr;
  LoadScene([&](Scene& s) { w = &s.CreateNode("W").AddComponent<Waiter>(); });
  Step();

  Future<int> f;
  std::string callback;
  f.OnReady([&](const int&) { callback = "value"; });
  f.OnFailed([&](const Status& st) { callback = "failed: " + st.message; });
  w->StartRoutine(w->AwaitInt(f));
  Step(3);
  EXPECT_EQ(w->outcome, "");
  EXPECT_FALSE(f.ready());
  f.Fail("server gone");
  f.Set(5);  // too late: a completed future stays as it is
  EXPECT_TRUE(f.ready());
  EXPECT_TRUE(f.failed());
  EXPECT_EQ(f.error(), "server gone");
  EXPECT_EQ(callback, "failed: server gone");
  Step(2);
  EXPECT_EQ(w->outcome, "failed: server gone");
  EXPECT_EQ(w->RunningRoutineCount(), 0);

  // A failed Future<Status> reads as a failed status, no exception.
  Future<Status> s;
  w->StartRoutine(w->AwaitStatus(s));
  Step();
  s.Fail("refused");
  Step(2);
  EXPECT_EQ(w->outcome, "status: refused");

  // Callbacks attached after the outcome run at once, and only the matching kind.
  Future<int> done;
  done.Set(7);
  done.Fail("ignored");
  std::string late;
  done.OnFailed([&](const Status&) { late += "failed"; });
  done.OnReady([&](const int& v) { late += "value " + std::to_string(v); });
  EXPECT_FALSE(done.failed());
  EXPECT_EQ(late, "value 7");
}

}  // namespace
