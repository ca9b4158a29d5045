// A recorded run replays frame for frame: the controls a recorder writes,
// fed back through the replay, give every frame the same merged controls and
// pointer as the original.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/input/InputRecorder.hpp"
#include "platform/input/InputTimeline.hpp"
#include "platform/input/RawInput.hpp"
#include "support/TestApp.hpp"

using namespace isl;

namespace {

struct FrameState {
  std::map<std::string, float> axes;
  std::set<std::string> held;
  bool pointerHeld = false, pointerPressed = false;
  Vec2 pointerAt;
  bool operator==(const FrameState& o) const {
    return axes == o.axes && held == o.held && pointerHeld == o.pointerHeld &&
           pointerPressed == o.pointerPressed &&
           (!pointerHeld || (pointerAt.x == o.pointerAt.x && pointerAt.y == o.pointerAt.y));
  }
};

FrameState StateOf(const TouchControls& c) {
  FrameState s;
  s.axes = {c.axes().begin(), c.axes().end()};
  s.held = {c.held().begin(), c.held().end()};
  s.pointerHeld = c.pointer().held;
  s.pointerPressed = c.pointer().pressed;
  s.pointerAt = c.pointer().position;
  return s;
}

class InputRecorderTest : public test::AppFixture {};

TEST_F(InputRecorderTest, ARecordedRunReplaysFrameForFrame) {
  const std::string path = dir.path + "/run.txt";
  std::vector<FrameState> original;
  {
    LoadScene([](Scene&) {});
    ScriptedInput script;
    app->input().AddSource(&script);
    script.SetAxis("Horizontal", 0.5f, 3, 10);
    script.SetAxis("Horizontal", -1.0f, 11, 12);
    script.SetAxis("Mouse X", 0.3f, 4, 4);  // a one-frame look
    script.Tap("Jump", 5);
    script.HoldButton("Fire1", 6, 20);
    InputRecorder rec(*app);
    std::string error;
    ASSERT_TRUE(rec.Open(path, error)) << error;
    RawInput& raw = app->System<RawInput>();
    for (int f = 0; f < 30; ++f) {
      // A click: the mouse goes down at 100,80, drags to 140,90 and goes up.
      raw.pointers.clear();
      if (f >= 7 && f <= 14) raw.pointers.push_back({0, {100.0f + (f - 7) * 5, 80}, f < 14, false});
      Step();
      original.push_back(StateOf(app->input()));
    }
    rec.Close();
    EXPECT_GT(rec.linesWritten(), 8);
    app->input().RemoveSource(&script);
  }
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<InputEvent> events;
  InputParseError err;
  ASSERT_TRUE(ParseInputTimeline(text.str(), {}, events, err)) << err.line << ": " << err.reason;

  // A fresh application on the same scene, driven only by the file.
  Log::SetEchoToStderr(false);
  AppConfig cfg;
  cfg.dataDir = dir.path;
  Application second(cfg);
  second.scenes().Register(0, "test", [](Scene&) {});
  second.scenes().LoadSceneNow(0);
  InputReplay replay(second, events);
  for (size_t f = 0; f < original.size(); ++f) {
    second.System<RawInput>().pointers.clear();  // nobody at the mouse
    second.Step(1.0f / 60.0f);
    FrameState s = StateOf(second.input());
    EXPECT_TRUE(s == original[f]) << "frame " << f;
  }
  EXPECT_EQ(replay.pending(), 0u);
}

}  // namespace
