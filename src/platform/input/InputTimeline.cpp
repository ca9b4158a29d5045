/*
 * Turns timeline text into input events and plays them back as an input source. ParseInputTimeline
 * checks the text line by line and stops at the first bad one. InputReplay sorts the events by
 * time, and on each Sample applies those that have come due: axes and buttons go through script_,
 * the pointer through the raw mouse. It has to be sampled ahead of the source that reads that
 * mouse.
 */
#include "platform/input/InputTimeline.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>

#include "platform/app/Application.hpp"
#include "platform/input/RawInput.hpp"

namespace isl {

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::vector<std::string> Tokens(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsSpace(s[i])) ++i;
    size_t j = i;
    while (j < s.size() && !IsSpace(s[j])) ++j;
    if (j > i) out.emplace_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

bool ParseReal(const std::string& s, double& out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // The whole token must be used up, so "12abc" fails, and so do out of range values, "inf" and
  // "nan".
  return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool Contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// Parses one line that is not blank; false with a reason when it is bad.
bool ParseLine(std::string_view body, const InputControlNames& names, InputEvent& ev,
               std::string& reason) {
  std::vector<std::string> t = Tokens(body);
  if (t.size() < 3) {
    reason = "expected <seconds> <control> <value>";
    return false;
  }
  double seconds;
  if (!ParseReal(t.front(), seconds) || seconds < 0) {
    reason = "the time must be a number of seconds, 0 or more";
    return false;
  }
  std::string control = t[1];
  // Control names may hold spaces: in "1.5 Mouse X 0.3" the first token is the time, the last the
  // value, and what lies between is joined to "Mouse X".
  for (size_t i = 2; i + 1 < t.size(); ++i) control += " " + t[i];
  const std::string& value = t.back();
  std::string word = Lower(value);
  bool isButtonValue = word == "down" || word == "up";
  double number = 0;
  bool isNumber = !isButtonValue && ParseReal(value, number);
  if (!isButtonValue && !isNumber) {
    reason = "the value must be a number (axis) or down/up (button)";
    return false;
  }
  // With both name lists empty, any control name is accepted and the value alone decides between
  // axis and button.
  bool checkNames = !names.axes.empty() || !names.buttons.empty();
  if (checkNames) {
    bool axis = Contains(names.axes, control), button = Contains(names.buttons, control);
    if (!axis && !button) {
      reason = "unknown control \"" + control + "\"";
      return false;
    }
    if (axis && !isNumber) {
      reason = "\"" + control + "\" is an axis: its value is a number";
      return false;
    }
    if (button && !isButtonValue) {
      reason = "\"" + control + "\" is a button: its value is down or up";
      return false;
    }
  }
  ev.seconds = seconds;
  ev.control = std::move(control);
  ev.isAxis = isNumber;
  // Clamped while still a double, since a finite double may not fit in a float.
  ev.value = isNumber ? static_cast<float>(std::clamp(number, -1e6, 1e6)) : 0.0f;
  ev.down = word == "down";
  return true;
}

}  // namespace

// Events are appended to out, which is not cleared; those read before a bad line stay there when
// this returns false.
bool ParseInputTimeline(std::string_view text, const InputControlNames& names,
                        std::vector<InputEvent>& out, InputParseError& error) {
  int lineNo = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Cuts the line at a comment; without a # the find gives npos and substr keeps it all.
    std::string_view body = line.substr(0, line.find('#'));
    if (Tokens(body).empty()) continue;
    // Number parsing stops at a NUL, so text after one would be silently ignored if the line were
    // let through.
    if (body.find('\0') != std::string_view::npos) {
      error = {lineNo, std::string(line), "the line holds a NUL byte"};
      return false;
    }
    InputEvent ev;
    std::string reason;
    if (!ParseLine(body, names, ev, reason)) {
      error = {lineNo, std::string(line), reason};
      return false;
    }
    ev.line = lineNo;
    out.push_back(std::move(ev));
  }
  return true;
}

// Event times count from the moment of construction, not from the start of the application's
// clock.
InputReplay::InputReplay(Application& app, std::vector<InputEvent> events)
    : app_(app), events_(std::move(events)), start_(app.time().time()) {
  // The sort must be stable: events with equal times keep their file order, so a down stays ahead
  // of its up.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.seconds < b.seconds; });
  app_.input().AddSourceFirst(this);
}

InputReplay::~InputReplay() {
  // The input system was given this object's address, so it has to be withdrawn before the object
  // goes.
  app_.input().RemoveSource(this);
}

void InputReplay::Sample(InputFrame& frame, int frameCount) {
  // A small tolerance: frame times add up in floating point.
  const double now = app_.time().time() - start_ + 1e-6;
  std::set<std::string> downNow;
  // next_ moves past an event after it is applied, so a break below leaves that event and the
  // later ones for the next frame, still in order. With frames at 1.02 and 1.04, a down at 1.00
  // and an up at 1.01 are applied one frame apart, and the press is seen.
  while (next_ < events_.size() && events_[next_].seconds <= now) {
    const InputEvent& e = events_[next_];
    if (e.control == input::kPointerX || e.control == input::kPointerY) {
      (e.control == input::kPointerX ? pointerAt_.x : pointerAt_.y) = e.value;
      pointerUsed_ = true;
    } else if (e.control == input::kPointer) {
      if (!e.down && downNow.count(e.control)) break;  // held for the frame it went down
      pointerDown_ = e.down;
      pointerUsed_ = true;
      if (e.down) downNow.insert(e.control);
    } else if (e.isAxis) {
      script_.SetLiveAxis(e.control, e.value);
    } else if (e.down) {
      script_.SetHeld(e.control, true);
      downNow.insert(e.control);
    } else {
      // Released in the frame it went down: let it be held for this frame.
      if (downNow.count(e.control)) break;
      script_.SetHeld(e.control, false);
    }
    ++next_;
  }
  // The real mouse is left alone until the timeline first mentions the pointer. From then on its
  // position and button are overwritten on every call, even when no event is due.
  if (pointerUsed_) {
    // Sampled before the pointer source, which reads the raw mouse from here.
    RawInput& raw = app_.System<RawInput>();
    auto mouse = std::find_if(raw.pointers.begin(), raw.pointers.end(),
                              [](const RawPointer& p) { return p.id == 0 && !p.isTouch; });
    if (mouse == raw.pointers.end())
      mouse = raw.pointers.insert(raw.pointers.begin(), RawPointer{});
    mouse->position = pointerAt_;
    mouse->down = pointerDown_;
  }
  // Runs on each call, because held buttons and axes must reach the frame even when nothing has
  // changed.
  script_.Sample(frame, frameCount);
}

}  // namespace isl
