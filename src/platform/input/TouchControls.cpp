/*
 * Builds one merged control state per frame by asking the sources in list order for an InputFrame.
 * Button edges come from comparing the merged held set with that of the previous frame, so
 * Sample() must run once per frame, before anything reads input. ScriptedInput is one such source:
 * it replays spans by frame number and adds live values on top.
 */
#include "platform/input/TouchControls.hpp"

#include <algorithm>
#include <cmath>

#include "platform/app/Application.hpp"
#include "platform/time/Time.hpp"

namespace isl {

float TouchControls::GetAxis(const std::string& name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

bool TouchControls::GetButton(const std::string& name) const {
  return held_.count(name) > 0;
}

bool TouchControls::GetButtonDown(const std::string& name) const {
  // The edge is taken on the merged set: if one source lets go of a button while another still
  // holds it, neither a release nor a new press is seen.
  return held_.count(name) > 0 && prevHeld_.count(name) == 0;
}

bool TouchControls::GetButtonUp(const std::string& name) const {
  return held_.count(name) == 0 && prevHeld_.count(name) > 0;
}

void TouchControls::AddSource(InputSource* s) {
  if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void TouchControls::AddSourceFirst(InputSource* s) {
  // Removing first moves a source that is already listed to the front instead of sampling it
  // twice.
  RemoveSource(s);
  sources_.insert(sources_.begin(), s);
}

void TouchControls::RemoveSource(InputSource* s) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
}

void TouchControls::SampleInput() {
  Sample(app_.time());
}

void TouchControls::Sample(const Time& time) {
  prevHeld_ = std::move(held_);
  // A moved-from set has no guaranteed content, so it is cleared before the merge.
  held_.clear();
  axes_.clear();
  touches_.clear();
  // If no source sets the pointer, the last held flag becomes released: a pointer lost while held
  // gives one release, and the frame after gives none.
  bool pointerSet = false;
  for (InputSource* s : sources_) {
    InputFrame f;
    s->Sample(f, time.frameCount());
    for (auto& [k, v] : f.axes) {
      auto it = axes_.find(k);
      // For example, -0.8 replaces 0.5; on equal magnitude the earlier source keeps the axis.
      if (it == axes_.end() || std::fabs(v) > std::fabs(it->second)) axes_[k] = v;
    }
    held_.insert(f.held.begin(), f.held.end());
    touches_.insert(touches_.end(), f.touches.begin(), f.touches.end());
    if (f.hasPointer && !pointerSet) {
      pointer_ = f.pointer;
      pointerSet = true;
    }
  }
  // Without a device pointer this frame, keep the last position but nothing held.
  if (!pointerSet) pointer_ = {pointer_.position, false, false, pointer_.held};
  if (observer_) observer_->Observe(*this, time);
}

void ScriptedInput::HoldButton(const std::string& button, int from, int to) {
  spans_.push_back({button, 1.0f, from, to, false});
}

void ScriptedInput::SetAxis(const std::string& axis, float value, int from, int to) {
  spans_.push_back({axis, value, from, to, true});
}

void ScriptedInput::SetHeld(const std::string& button, bool held) {
  if (held)
    liveHeld_.insert(button);
  else
    liveHeld_.erase(button);
}

void ScriptedInput::SetLiveAxis(const std::string& axis, float value) {
  // Zero erases the entry, because a stored zero would override a span on the same axis.
  if (value == 0.0f)
    liveAxes_.erase(axis);
  else
    liveAxes_[axis] = value;
}

void ScriptedInput::AddTouch(const Touch& t, int frame) {
  touches_.push_back({frame, t});
}

void ScriptedInput::Clear() {
  spans_.clear();
  liveHeld_.clear();
  liveAxes_.clear();
  touches_.clear();
}

void ScriptedInput::Sample(InputFrame& frame, int frameCount) {
  for (auto& s : spans_) {
    if (frameCount < s.from || frameCount > s.to) continue;
    if (s.isAxis)
      frame.axes[s.name] = s.value;
    else
      frame.held.insert(s.name);
  }
  for (auto& b : liveHeld_) frame.held.insert(b);
  // Live axes overwrite spans of the same name, whatever their magnitude.
  for (auto& [k, v] : liveAxes_) frame.axes[k] = v;
  for (auto& [f, t] : touches_)
    if (f == frameCount) frame.touches.push_back(t);
  // Old spans are dropped so long runs stay cheap.
  std::erase_if(spans_, [&](const Span& s) { return s.to < frameCount; });
  std::erase_if(touches_, [&](auto& p) { return p.first < frameCount; });
}

}  // namespace isl
