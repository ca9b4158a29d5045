// What the desktop key map asks of whatever routes pointers and typing to
// on-screen widgets (the UI, a module above this one), so a press, a drag or
// a wheel turn a widget took is not also a game control, and keys stay with
// a text field that has the keyboard. Found as a runtime system.
#pragma once

namespace isl {

class PointerRouter {
 public:
  /// Routes this frame's pointer events and typing, once per frame (later
  /// calls in the frame do nothing).
  virtual void RouteFrame(int frameCount) = 0;
  /// Whether pointer `id`'s current press (or, for a hovering mouse, its
  /// position) belongs to a widget rather than to the view behind the UI.
  virtual bool PointerTakenByUi(int id) const = 0;
  /// Whether a widget took the mouse wheel this frame.
  virtual bool wheelUsed() const = 0;
  /// A text field has the keyboard, or had it during this frame's routing.
  virtual bool textInputActive() const = 0;

 protected:
  ~PointerRouter() = default;
};

}  // namespace isl
