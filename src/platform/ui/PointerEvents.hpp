// Pointer events of the UI and the handler interfaces widgets implement.
// A pointer (the mouse or one finger) goes down on the topmost graphic under
// it; each event goes to the nearest node, from the hit graphic up through
// its parents, with a component that handles that event.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Event.hpp"

namespace isl {

class SceneNode;
struct InputFrame;

struct PointerEventData {
  int pointerId = 0;  // 0: the mouse; touches: finger id + 1
  Vec2 position;      // screen pixels, origin bottom left
  Vec2 pressPosition;
  Vec2 delta;  // movement since the last event, screen pixels
  bool dragging = false;
  float scrollDelta = 0;  // wheel steps (scroll events)
  /// Screen pixels per canvas unit of the canvas that was hit.
  float scaleFactor = 1;
  SceneNode* hit = nullptr;  // the graphic's node under the pointer at press
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
/// Down and up on the same handler, with no drag taken over by another one.
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnBeginDrag(PointerEventData&) {}
  virtual void OnDrag(PointerEventData& e) = 0;
  virtual void OnEndDrag(PointerEventData&) {}
  /// Controls that follow the finger (sticks, sliders) drag from the first
  /// pixel; others wait for the drag threshold so a tap stays a tap.
  virtual bool DragsAtOnce() const { return false; }
};
class ScrollHandler {
 public:
  virtual ~ScrollHandler() = default;
  virtual void OnScroll(PointerEventData& e) = 0;
};

/// On-screen controls add their axes and buttons to the input frame, after
/// the UI has routed the frame's pointer events.
class UiInputContributor {
 public:
  virtual ~UiInputContributor() = default;
  virtual void ContributeInput(InputFrame& frame) = 0;
};

/// Widgets that set the layout of their parts (a slider's fill and handle,
/// a list's children) do it here, just before their node is laid out.
class UiLayoutDriver {
 public:
  virtual ~UiLayoutDriver() = default;
  virtual void DriveLayout() = 0;
};

}  // namespace isl
