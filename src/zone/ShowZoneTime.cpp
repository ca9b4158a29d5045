/*
 * Zone events drive the label: each handler replaces its whole text, which then stays until
 * another handler runs, and does nothing when the label is unset.
 */
#include "zone/ShowZoneTime.hpp"

#include "platform/ui/Text.hpp"
#include "zone/NumberFormat.hpp"
#include "zone/Timer.hpp"

namespace isl {

std::string ShowZoneTime::WaitingText(float s) {
  return "ZONE SHRINKS IN: \n<b><color=red>" + FormatWhole(s) + "</color></b>";
}

std::string ShowZoneTime::ShrinkingText(float s) {
  return "<color=red>ZONE SHRINKING: \n <b>" + FormatWhole(s) + "</b></color>";
}

void ShowZoneTime::ShowWaitingTime(const Timer& t) {
  // EndTime 30 and CurrentTime 9.6 leave 20.4, shown as 20.
  if (Text* text = TimeText.get()) text->text = WaitingText(t.EndTime - t.CurrentTime);
}

void ShowZoneTime::ShowShrinkingTime(const Timer& t) {
  if (Text* text = TimeText.get()) text->text = ShrinkingText(t.EndTime - t.CurrentTime);
}

void ShowZoneTime::EndOfLastStep(const Timer&) {
  if (Text* text = TimeText.get()) text->text.clear();
}

}  // namespace isl
