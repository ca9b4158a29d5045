// A toggle: a check box with an on flag, change handlers, and an optional
// group in which switching one on switches the others off.
#pragma once

#include "platform/ui/Selectable.hpp"

namespace isl {

class ToggleGroup;

class Toggle : public Selectable, public PointerClickHandler {
 public:
  ISL_CLONEABLE(Toggle)
  void RemapRefs(const CloneMap& m) override {
    Selectable::RemapRefs(m);
    m.Remap(graphic, group, onValueChanged);
  }
  /// The check mark, shown while on.
  Ref<Graphic> graphic;
  Ref<ToggleGroup> group;
  Event<bool> onValueChanged{"UI event handler"};

  bool isOn() const { return isOn_; }
  /// Sets the flag; handlers run when it changes. In a group, switching on
  /// switches the others off.
  void set_isOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(PointerEventData& e) override;
  void DriveLayout() override;

 private:
  bool isOn_ = false;
};

/// Members are the toggles whose `group` is this one.
class ToggleGroup : public Component {
 public:
  ISL_CLONEABLE(ToggleGroup)
  /// Whether the toggle that is on may be switched off by a click.
  bool allowSwitchOff = false;
  std::vector<Toggle*> Members() const;
  Toggle* ActiveToggle() const;
  void NotifyToggleOn(Toggle& on);
};

}  // namespace isl
