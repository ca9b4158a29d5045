// Keeps the pointer free and visible: after every frame's updates it undoes
// any lock or hiding that something else asked for during the frame.
#pragma once

#include "platform/scene/Behaviour.hpp"

namespace isl {

class CursorForceOn : public Behaviour {
 public:
  ISL_CLONEABLE(CursorForceOn)

  void LateUpdate() override;
};

}  // namespace isl
