// A push button: click handlers run when a press is released over it.
#pragma once

#include "platform/ui/Selectable.hpp"

namespace isl {

class Button : public Selectable, public PointerClickHandler {
 public:
  ISL_CLONEABLE(Button)
  void RemapRefs(const CloneMap& m) override {
    Selectable::RemapRefs(m);
    m.Remap(onClick);
  }
  Event<> onClick{"UI event handler"};
  void OnPointerClick(PointerEventData& e) override;
};

}  // namespace isl
