// A slider: a value between min and max (whole numbers optionally), set by
// pressing or dragging along it; change handlers run when the value changes.
// It moves its fill and handle rectangles to match the value.
#pragma once

#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Selectable.hpp"

namespace isl {

class Slider : public Selectable, public DragHandler {
 public:
  ISL_CLONEABLE(Slider)
  void RemapRefs(const CloneMap& m) override {
    Selectable::RemapRefs(m);
    m.Remap(fillRect, handleRect, onValueChanged);
  }
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Direction direction = Direction::LeftToRight;
  /// Stretched from the start to the value (anchors driven).
  Ref<RectTransform> fillRect;
  /// Placed at the value (anchors driven).
  Ref<RectTransform> handleRect;
  Event<float> onValueChanged{"UI event handler"};

  float value() const { return value_; }
  /// Clamps (and rounds for whole numbers); handlers run when the value changes.
  void set_value(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void set_normalizedValue(float n);

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  bool DragsAtOnce() const override { return true; }
  void DriveLayout() override;

 private:
  float Constrain(float v) const;
  void SetFromPointer(Vec2 screen);
  float value_ = 0;
  bool dragging_ = false;
};

}  // namespace isl
