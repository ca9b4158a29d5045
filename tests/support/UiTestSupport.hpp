// UI test helpers: a fixture with the raw input the window driver would
// fill, and fingers and the mouse moved by hand between frames.
#pragma once

#include <algorithm>

#include "platform/input/RawInput.hpp"
#include "platform/render/Overlay2D.hpp"
#include "platform/ui/UiKit.hpp"
#include "platform/ui/UiSystem.hpp"
#include "support/TestApp.hpp"

namespace isl::test {

class UiFixture : public AppFixture {
 protected:
  UiFixture() : raw(app->System<RawInput>()) { app->System<UiSystem>(); }

  /// Puts finger `finger` (0-based) down at, or moves it to, a screen point.
  void FingerAt(int finger, Vec2 p) { SetPointer(finger + 1, p, true, true); }
  void FingerUp(int finger) {
    std::erase_if(raw.pointers, [&](const RawPointer& r) { return r.id == finger + 1; });
  }
  void MouseAt(Vec2 p, bool down) {
    Vec2 old = p;
    for (auto& r : raw.pointers)
      if (r.id == 0) old = r.position;
    raw.mouseDelta = p - old;
    SetPointer(0, p, down, false);
  }
  /// A finger tap: down one frame, up the next.
  void Tap(Vec2 p, int finger = 0) {
    FingerAt(finger, p);
    Step();
    FingerUp(finger);
    Step();
  }
  /// A finger drag from a to b in `steps` frames, then lifted.
  void Drag(Vec2 a, Vec2 b, int steps = 5, int finger = 0) {
    FingerAt(finger, a);
    Step();
    for (int i = 1; i <= steps; ++i) {
      FingerAt(finger, a + (b - a) * (static_cast<float>(i) / steps));
      Step();
    }
    FingerUp(finger);
    Step();
  }
  /// Screen centre of a node's rectangle (after the last layout).
  Vec2 CenterOf(SceneNode& n) {
    auto* rt = n.GetComponent<RectTransform>();
    return rt->localToScreen() * rt->rect().center();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      app->Step(1.0f / 60.0f);
      raw.BeginGather();
    }
  }

  RawInput& raw;

 private:
  void SetPointer(int id, Vec2 p, bool down, bool touch) {
    for (auto& r : raw.pointers)
      if (r.id == id) {
        r.position = p;
        r.down = down;
        return;
      }
    raw.pointers.push_back({id, p, down, touch});
  }
};

}  // namespace isl::test
