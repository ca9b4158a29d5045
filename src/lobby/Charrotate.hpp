// Charrotate: turns the lobby figure about its own up axis while the player
// drags across the screen: rotateSpeed degrees per pixel of horizontal drag
// per second, dragging right turning it the negative way. A press that
// begins on a menu widget (a button, a slider, the wardrobe) is the menu's
// and turns nothing.
#pragma once

#include "platform/core/Math.hpp"
#include "platform/scene/Behaviour.hpp"

namespace isl {

class Charrotate : public Behaviour {
 public:
  ISL_CLONEABLE(Charrotate)
  float rotateSpeed = 150;

  void Update() override;
  bool dragging() const { return isDragging; }

 private:
  bool isDragging = false;
  Vec2 lastPos;
};

}  // namespace isl
