// The touch controls as a runtime system: sampled first in every frame,
// kept alive until every input source has left them at shutdown, and a
// source that throws costs one logged error, not the frame.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/input/DesktopKeyMap.hpp"
#include "platform/input/PointerInput.hpp"
#include "platform/ui/UiSystem.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

using test::AppFixture;

// What each probe, as it was destroyed, read from the controls it found: the
// last frame's merged "Probe" axis if they are the live ones (a fresh
// instance made during shutdown would read 0).
std::vector<std::string> g_leftControls;

template <int Order>
class ProbeSource : public RuntimeSystem, public InputSource {
 public:
  explicit ProbeSource(Application& app) : app_(app) { app_.input().AddSource(this); }
  ~ProbeSource() override {
    TouchControls* controls = app_.FindSystem<TouchControls>();
    g_leftControls.push_back(
        std::to_string(Order) +
        (controls ? " read " + std::to_string(int(controls->GetAxis("Probe"))) : " found none"));
    if (controls) controls->RemoveSource(this);
  }
  int order() const override { return Order; }
  void Sample(InputFrame& frame, int) override { frame.axes["Probe"] = Order; }

 private:
  Application& app_;
};

TEST(TouchControlsSystem, EverySourceLeavesTheControlsAtShutdown) {
  g_leftControls.clear();
  {
    test::TempDir dir;
    AppConfig cfg;
    cfg.dataDir = dir.path;
    Application app(cfg);
    // Sources on both sides of every other system's order, and the runtime's own.
    app.System<ProbeSource<-1000>>();
    app.System<PointerInput>();
    app.System<UiSystem>();
    app.System<DesktopKeyMap>();
    app.System<ProbeSource<0>>();
    app.System<ProbeSource<500>>();
    app.Step(1.0f / 60);
    EXPECT_EQ(app.input().GetAxis("Probe"), -1000);  // the largest magnitude of the three
  }
  EXPECT_EQ(g_leftControls,
            (std::vector<std::string>{"-1000 read -1000", "0 read -1000", "500 read -1000"}));
}

class ThrowingSource : public InputSource {
 public:
  int throwOnFrame = -1;
  void Sample(InputFrame& frame, int frameCount) override {
    if (frameCount == throwOnFrame) throw std::runtime_error("pad unplugged");
    frame.held.insert("Jump");
  }
};

using TouchControlsSampling = AppFixture;

TEST_F(TouchControlsSampling, ASourceThatThrowsIsLoggedAndTheFrameGoesOn) {
  ThrowingSource pad;
  app->input().AddSource(&pad);
  int updates = 0;
  struct Counter : Behaviour {
    ISL_CLONEABLE(Counter)
    int* n = nullptr;
    void Update() override { ++*n; }
  };
  LoadScene([&](Scene& s) { s.CreateNode("c").AddComponent<Counter>().n = &updates; });
  Step();
  EXPECT_TRUE(app->input().GetButton("Jump"));

  pad.throwOnFrame = app->time().frameCount() + 1;
  EXPECT_NO_THROW(Step());
  EXPECT_EQ(log.Count("SampleInput of isl::TouchControls failed: pad unplugged"), 1);
  EXPECT_EQ(updates, 2);  // the frame ran on

  Step();
  EXPECT_TRUE(app->input().GetButton("Jump"));
  EXPECT_EQ(log.CountContaining("failed"), 1);
  app->input().RemoveSource(&pad);
}

}  // namespace
}  // namespace isl
