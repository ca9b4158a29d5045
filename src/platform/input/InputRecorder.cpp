#include "platform/input/InputRecorder.hpp"

#include <cmath>

#include "platform/app/Application.hpp"
#include "platform/input/InputTimeline.hpp"

namespace isl {

namespace {

std::string Number(float v) {
  char buf[32];
  // Enough digits that the replay reads back the very same float.
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

}  // namespace

InputRecorder::InputRecorder(Application& app) : app_(app) {}

InputRecorder::~InputRecorder() {
  Close();
}

bool InputRecorder::Open(const std::string& path, std::string& error) {
  Close();
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = "cannot write the record file " + path;
    return false;
  }
  std::fprintf(file_, "# controls recorded by islandfall: <seconds> <control> <value>\n");
  start_ = app_.time().time();
  app_.input().SetObserver(this);
  return true;
}

void InputRecorder::Close() {
  if (!file_) return;
  app_.input().SetObserver(nullptr);
  std::fclose(file_);
  file_ = nullptr;
}

void InputRecorder::Line(double seconds, const std::string& control, const std::string& value) {
  // Microseconds: the replay's clock adds the same frame times, so a line
  // falls on the frame it was recorded in.
  std::fprintf(file_, "%.6f %s %s\n", seconds, control.c_str(), value.c_str());
  ++lines_;
}

void InputRecorder::Observe(const TouchControls& controls, const Time& time) {
  if (!file_) return;
  const double t = time.time() - start_;
  // Axes: a line whenever the merged value changes (0 when it is gone).
  std::map<std::string, float> now(controls.axes().begin(), controls.axes().end());
  for (const auto& [name, v] : axes_)
    if (!now.count(name)) now[name] = 0.0f;
  for (const auto& [name, v] : now) {
    auto it = axes_.find(name);
    float before = it == axes_.end() ? 0.0f : it->second;
    if (v != before) Line(t, name, Number(v));
  }
  std::erase_if(now, [](const auto& kv) { return kv.second == 0.0f; });
  axes_ = std::move(now);
  // Buttons: presses and releases.
  std::set<std::string> held(controls.held().begin(), controls.held().end());
  for (const std::string& b : held)
    if (!held_.count(b)) Line(t, b, "down");
  for (const std::string& b : held_)
    if (!held.count(b)) Line(t, b, "up");
  held_ = std::move(held);
  // The primary pointer: where it is while held, and its presses and releases.
  const PrimaryPointer& p = controls.pointer();
  if (p.held || p.pressed || p.released) {
    if (p.position.x != pointerAt_.x) Line(t, input::kPointerX, Number(p.position.x));
    if (p.position.y != pointerAt_.y) Line(t, input::kPointerY, Number(p.position.y));
    pointerAt_ = p.position;
  }
  if (p.held != pointerHeld_) Line(t, input::kPointer, p.held ? "down" : "up");
  pointerHeld_ = p.held;
}

}  // namespace isl
