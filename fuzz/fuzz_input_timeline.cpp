// The --input timeline parser on any bytes: never a crash, and every event it
// accepts has a time of 0 or more, a known control of the right kind and a
// finite value, from a line of the text.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "platform/input/InputTimeline.hpp"
#include "player/ControlNames.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  isl::fuzz::QuietLog();
  static const isl::InputControlNames game = [] {
    isl::InputControlNames n;
    for (const char* a : isl::controls::kAxes) n.axes.emplace_back(a);
    for (const char* b : isl::controls::kButtons) n.buttons.emplace_back(b);
    return n;
  }();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  for (const isl::InputControlNames& names : {game, isl::InputControlNames{}}) {
    std::vector<isl::InputEvent> events;
    isl::InputParseError error;
    bool ok = isl::ParseInputTimeline(text, names, events, error);
    isl::fuzz::Require(ok || (error.line >= 1 && error.line <= lines && !error.reason.empty()),
                       "a refusal names its line and reason");
    for (const isl::InputEvent& e : events) {
      isl::fuzz::Require(std::isfinite(e.seconds) && e.seconds >= 0, "times are 0 or more");
      isl::fuzz::Require(std::isfinite(e.value), "values are finite");
      isl::fuzz::Require(e.line >= 1 && e.line <= lines, "events come from a line");
      if (!names.axes.empty()) {
        const auto& list = e.isAxis ? names.axes : names.buttons;
        isl::fuzz::Require(std::find(list.begin(), list.end(), e.control) != list.end(),
                           "controls are known and of their kind");
      }
    }
  }
  return 0;
}
