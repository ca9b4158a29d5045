#include <gtest/gtest.h>

#include <functional>

#include "platform/window/WindowInput.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

using K = WindowEvent::Kind;

WindowEvent Ev(K kind, float x = 0, float y = 0, int64_t finger = 0) {
  WindowEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  e.finger = finger;
  return e;
}

class WindowInputTest : public test::AppFixture {
 protected:
  RawInput& raw() { return app->System<RawInput>(); }
  void Frame(std::initializer_list<WindowEvent> events) {
    in.Begin(raw());
    for (const auto& e : events) in.Apply(raw(), e);
    in.End(raw());
  }
  WindowInput in;
};

TEST_F(WindowInputTest, MouseIsPointerZeroInPixelsFromBottomLeftScaledForHighDpi) {
  in.SetSizes(640, 360, 1280, 720);  // a 2x screen
  WindowEvent move = Ev(K::MouseMove, 100, 50);
  move.dx = 3;
  move.dy = 4;
  Frame({move, Ev(K::MouseDown, 100, 50)});
  ASSERT_EQ(raw().pointers.size(), 1u);
  const RawPointer& p = raw().pointers[0];
  EXPECT_EQ(p.id, 0);
  EXPECT_FALSE(p.isTouch);
  EXPECT_TRUE(p.down);
  EXPECT_EQ(p.position, (Vec2{200, 720 - 100}));
  EXPECT_EQ(raw().mouseDelta, (Vec2{6, -8}));  // y up
  WindowEvent right = Ev(K::MouseDown, 100, 50);
  right.button = 3;
  Frame({right});
  EXPECT_EQ(raw().mouseDelta, (Vec2{0, 0}));  // per frame
  EXPECT_TRUE(raw().mouseRight);
  EXPECT_TRUE(raw().pointers[0].down);
  Frame({Ev(K::MouseUp, 100, 50)});
  EXPECT_FALSE(raw().pointers[0].down);
}

TEST_F(WindowInputTest, TouchesAreFingerIdsFromOneReportedUpForOneFrame) {
  in.SetSizes(1280, 720, 1280, 720);
  Frame({Ev(K::FingerDown, 0.25f, 0.25f, 9001), Ev(K::FingerDown, 0.5f, 1.0f, 77)});
  ASSERT_EQ(raw().pointers.size(), 2u);
  EXPECT_EQ(raw().pointers[0].id, 1);
  EXPECT_EQ(raw().pointers[1].id, 2);
  EXPECT_TRUE(raw().pointers[0].isTouch);
  EXPECT_EQ(raw().pointers[0].position, (Vec2{320, 540}));
  EXPECT_EQ(raw().pointers[1].position, (Vec2{640, 0}));

  Frame({Ev(K::FingerMove, 0.5f, 0.5f, 9001), Ev(K::FingerUp, 0.5f, 0.5f, 9001)});
  ASSERT_EQ(raw().pointers.size(), 2u);
  EXPECT_EQ(raw().pointers[0].id, 1);
  EXPECT_FALSE(raw().pointers[0].down);  // lifted this frame, still listed
  EXPECT_EQ(raw().pointers[0].position, (Vec2{640, 360}));

  Frame({Ev(K::FingerDown, 0.1f, 0.1f, 5)});  // the next finger reuses the free id
  ASSERT_EQ(raw().pointers.size(), 2u);
  EXPECT_EQ(raw().pointers[0].id, 1);
  EXPECT_TRUE(raw().pointers[0].down);
  EXPECT_EQ(raw().pointers[1].id, 2);
  Frame({Ev(K::FingerUp, 0, 0, 12345)});  // an unknown finger lifting adds nothing
  EXPECT_EQ(raw().pointers.size(), 2u);
}

TEST_F(WindowInputTest, KeysTextAndWheel) {
  WindowEvent down = Ev(K::KeyDown), text = Ev(K::Text), wheel = Ev(K::Wheel);
  down.key = "W";
  text.key = "wé";
  wheel.dy = 1.5f;
  Frame({down, text, wheel, wheel});
  EXPECT_TRUE(raw().KeyHeld("W"));
  EXPECT_EQ(raw().textTyped, "wé");
  EXPECT_FLOAT_EQ(raw().wheel, 3);
  Frame({});
  EXPECT_TRUE(raw().KeyHeld("W"));  // held until released
  EXPECT_EQ(raw().textTyped, "");
  EXPECT_EQ(raw().wheel, 0);
  WindowEvent up = down;
  up.kind = K::KeyUp;
  Frame({up});
  EXPECT_FALSE(raw().KeyHeld("W"));
  Frame({down, Ev(K::MouseDown, 1, 1), Ev(K::FocusLost)});
  EXPECT_FALSE(raw().KeyHeld("W"));  // released elsewhere: not stuck
  EXPECT_FALSE(raw().pointers.at(0).down);
}

// A press and its release arriving between two frames (a fast click at a low
// frame rate, a touchpad tap, a quick key stroke) must still be seen down for
// one frame, then up.
TEST_F(WindowInputTest, PressReleasedWithinOneFrameIsDownForThatFrame) {
  in.SetSizes(1280, 720, 1280, 720);
  WindowEvent keyDown = Ev(K::KeyDown), keyUp = Ev(K::KeyUp);
  keyDown.key = keyUp.key = "Space";
  WindowEvent rightDown = Ev(K::MouseDown, 10, 10), rightUp = Ev(K::MouseUp, 10, 10);
  rightDown.button = rightUp.button = 3;
  struct Case {
    const char* name;
    WindowEvent down, up;
    std::function<bool(RawInput&)> held;
  };
  auto down = [](bool touch) {
    return [touch](RawInput& r) {
      for (const auto& p : r.pointers)
        if (p.isTouch == touch && p.down) return true;
      return false;
    };
  };
  const Case cases[] = {
      {"left button", Ev(K::MouseDown, 10, 10), Ev(K::MouseUp, 10, 10), down(false)},
      {"right button", rightDown, rightUp, [](RawInput& r) { return r.mouseRight; }},
      {"key", keyDown, keyUp, [](RawInput& r) { return r.KeyHeld("Space"); }},
      {"finger", Ev(K::FingerDown, 0.5f, 0.5f, 3), Ev(K::FingerUp, 0.5f, 0.5f, 3), down(true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Frame({c.down, c.up});
    EXPECT_TRUE(c.held(raw()));
    Frame({});
    EXPECT_FALSE(c.held(raw()));
    // Pressed again within the same frame: held on, no release pending.
    Frame({c.down, c.up, c.down});
    Frame({});
    EXPECT_TRUE(c.held(raw()));
    Frame({c.up});  // a release in a later frame counts at once
    EXPECT_FALSE(c.held(raw()));
    Frame({});
    Frame({});
  }
  // The tap's finger is listed up for one frame after its release, then gone.
  Frame({Ev(K::FingerDown, 0.5f, 0.5f, 4), Ev(K::FingerUp, 0.5f, 0.5f, 4)});
  Frame({});
  ASSERT_EQ(raw().pointers.size(), 2u);  // the mouse, then the lifted finger
  EXPECT_FALSE(raw().pointers[1].down);
  Frame({});
  EXPECT_EQ(raw().pointers.size(), 1u);
}

}  // namespace
}  // namespace isl
