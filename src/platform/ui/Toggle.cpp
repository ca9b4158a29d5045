/*
 * A click or a direct call to set_isOn stores the flag, clears the rest of the group and then
 * tells the handlers; the check mark follows at the next DriveLayout.
 */
#include "platform/ui/Toggle.hpp"

#include "platform/scene/Scene.hpp"

namespace isl {

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
}

void Toggle::set_isOn(bool on) {
  // This also ends the recursion through NotifyToggleOn: toggles already off return here, and
  // switching one off does not notify the group.
  if (on == isOn_) return;
  isOn_ = on;
  if (on)
    if (ToggleGroup* g = group.get()) g->NotifyToggleOn(*this);
  onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  ToggleGroup* g = group.get();
  if (isOn_ && g && !g->allowSwitchOff) return;
  set_isOn(!isOn_);
}

void Toggle::DriveLayout() {
  Selectable::DriveLayout();
  if (Graphic* check = graphic.get()) check->tint.a = isOn_ ? 1.0f : 0.0f;
}

std::vector<Toggle*> ToggleGroup::Members() const {
  std::vector<Toggle*> out;
  for (Toggle* t : scene().FindObjectsOfType<Toggle>(true))
    if (t->group.get() == this) out.push_back(t);
  return out;
}

Toggle* ToggleGroup::ActiveToggle() const {
  for (Toggle* t : Members())
    if (t->isOn() && t->isActiveAndEnabled()) return t;
  return nullptr;
}

void ToggleGroup::NotifyToggleOn(Toggle& on) {
  for (Toggle* t : Members())
    if (t != &on) t->set_isOn(false);
}

}  // namespace isl
