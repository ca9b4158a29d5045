#include "match/AutopilotInput.hpp"

#include <algorithm>

#include "platform/app/Application.hpp"
#include "platform/input/RawInput.hpp"

namespace isl {

namespace {
// Keeps the autopilot's draws apart from the game's: the same seed gives the
// game the same stream whether the autopilot plays or a record replays.
constexpr uint64_t kStreamSalt = 0x9e3779b97f4a7c15ULL;
}  // namespace

AutopilotInput::AutopilotInput(Application& app)
    : app_(app),
      random_(app.config().seed ^ kStreamSalt),
      wallStart_(std::chrono::steady_clock::now()) {
  // Sampled ahead of the pointer source, which reads the raw mouse set here.
  app_.input().AddSourceFirst(this);
}

AutopilotInput::~AutopilotInput() {
  app_.input().RemoveSource(this);
}

void AutopilotInput::SetAxis(const char* axis, float value) {
  if (value == 0)
    axes_.erase(axis);
  else
    axes_[axis] = value;
}

void AutopilotInput::SetHeld(const char* button, bool held) {
  if (held)
    held_.insert(button);
  else
    held_.erase(button);
}

void AutopilotInput::Tap(const char* button) {
  taps_.insert(button);
}

void AutopilotInput::ReleaseAll() {
  axes_.clear();
  held_.clear();
  taps_.clear();
}

void AutopilotInput::Click(Vec2 at) {
  pointerSteps_.push_back({at, true});
  pointerSteps_.push_back({at, false});
}

double AutopilotInput::wallSeconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
}

void AutopilotInput::Sample(InputFrame& frame, int /*frameCount*/) {
  for (auto& [name, v] : axes_) frame.axes[name] = v;
  for (auto& name : held_) frame.held.insert(name);
  for (auto& name : taps_) frame.held.insert(name);
  taps_.clear();

  RawInput& raw = app_.System<RawInput>();
  // The pointer is the autopilot's only while it clicks: in a window the
  // device's own pointer comes back (and its motion is never taken for a
  // look around).
  if (!pointerSteps_.empty()) {
    PointerStep step = pointerSteps_.front();
    pointerSteps_.pop_front();
    auto mouse = std::find_if(raw.pointers.begin(), raw.pointers.end(),
                              [](const RawPointer& p) { return p.id == 0 && !p.isTouch; });
    if (mouse == raw.pointers.end())
      mouse = raw.pointers.insert(raw.pointers.begin(), RawPointer{});
    mouse->position = step.at;
    mouse->down = step.down;
  }
  // The keyboard: what was typed last frame is gone (headless nobody else
  // clears it), this frame's text and strokes go in.
  if (keysSet_) {
    raw.textTyped.clear();
    raw.textEdits.clear();
    raw.keyStrokes.clear();
    keysSet_ = false;
  }
  if (!typing_.empty() || !strokes_.empty()) {
    raw.textTyped += typing_;
    for (auto& [k, n] : strokes_) raw.keyStrokes[k] += n;
    typing_.clear();
    strokes_.clear();
    keysSet_ = true;
  }
}

}  // namespace isl
