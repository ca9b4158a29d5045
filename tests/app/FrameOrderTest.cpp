/*
 * Records the name of each engine callback as it runs and compares the sequence with the order
 * expected of a frame. A behaviour, its routine and a system append to one list reached through a
 * global pointer, which must be set before the scene loads because Awake already writes to it. The
 * test steps single frames of chosen lengths and clears the list between them.
 */
#include <gtest/gtest.h>

#include "support/TestApp.hpp"

using namespace isl;
using isl::test::AppFixture;

namespace {
std::vector<std::string>* g_trace = nullptr;  // test-local recorder

struct Recorder : Behaviour {
  void Awake() override { g_trace->push_back("Awake"); }
  void OnEnable() override { g_trace->push_back("OnEnable"); }
  void Start() override {
    g_trace->push_back("Start");
    // Started from Start, the routine first resumes in the next frame. From then on it logs twice
    // per frame, after Update and after LateUpdate.
    StartRoutine(Loop());
  }
  void FixedUpdate() override { g_trace->push_back("FixedUpdate"); }
  void Update() override { g_trace->push_back("Update"); }
  void LateUpdate() override { g_trace->push_back("LateUpdate"); }
  void OnGUI() override { g_trace->push_back("OnGUI"); }
  void OnDisable() override { g_trace->push_back("OnDisable"); }
  void OnDestroy() override { g_trace->push_back("OnDestroy"); }
  TimedRoutine Loop() {
    for (;;) {
      co_await NextFrame();
      g_trace->push_back("routine");
      co_await EndOfFrame();
      g_trace->push_back("endOfFrame");
    }
  }
};

struct RecordingSystem : RuntimeSystem {
  explicit RecordingSystem(Application&) {}
  void FixedStep(float) override { g_trace->push_back("physics"); }
  void Animate(float) override { g_trace->push_back("animate"); }
  void Render() override { g_trace->push_back("render"); }
  void EndOfFrame() override { g_trace->push_back("frameEnd"); }
};
}  // namespace

using FrameOrderTest = AppFixture;

TEST_F(FrameOrderTest, PhasesRunInTheDocumentedOrder) {
  std::vector<std::string> trace;
  g_trace = &trace;
  app->System<RecordingSystem>();
  app->set_drawing(true);
  LoadScene([](Scene& s) { s.CreateNode("R").AddComponent<Recorder>(); });
  EXPECT_EQ(trace, (std::vector<std::string>{"Awake", "OnEnable"}));
  trace.clear();
  app->Step(0.02f);  // one fixed step; the behaviour has not started, so no FixedUpdate
  EXPECT_EQ(trace, (std::vector<std::string>{"physics", "Start", "Update", "animate",
                                             "LateUpdate", "render", "OnGUI", "frameEnd"}));
  trace.clear();
  app->Step(0.02f);
  EXPECT_EQ(trace, (std::vector<std::string>{"FixedUpdate", "physics", "Update", "routine",
                                             "animate", "LateUpdate", "endOfFrame", "render",
                                             "OnGUI", "frameEnd"}));
  trace.clear();
  // 0.045 s less two steps of 0.02 s leaves 0.005 s. The next frame brings that to 0.01 s, still
  // too short for a fixed step.
  app->Step(0.045f);  // two fixed steps (0.04 s), the remainder carries over
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "physics"), 2);
  trace.clear();
  app->set_drawing(false);
  app->Step(0.005f);  // 0.005 + 0.005 carried: no fixed step; headless: no drawing
  EXPECT_EQ(trace, (std::vector<std::string>{"Update", "routine", "animate", "LateUpdate",
                                             "endOfFrame", "frameEnd"}));
  trace.clear();
  app->Destroy(*app->Find("R"));
  app->Step(0.001f);
  EXPECT_EQ(trace.back(), "frameEnd");
  // Counted from the end, because the other phases of the frame are logged first. The destroy is
  // carried out late, just before frameEnd.
  EXPECT_EQ(trace[trace.size() - 3], "OnDisable");
  EXPECT_EQ(trace[trace.size() - 2], "OnDestroy");
  // The list is a local of this test, so the pointer must not outlive it.
  g_trace = nullptr;
}
