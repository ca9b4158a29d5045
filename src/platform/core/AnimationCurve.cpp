/*
 * Evaluates a curve by bringing the time into the key range, finding the two keys around it and
 * blending them with Hermite. The lookups are binary searches, so the keys must stay sorted by
 * time; the constructor and AddKey both see to that.
 */
#include "platform/core/AnimationCurve.hpp"

#include <algorithm>
#include <cmath>

namespace isl {

namespace {

/// Maps `time` outside [start, end] back into it for a repeating wrap mode.
float WrapTime(float time, float start, float end, CurveWrap mode) {
  const float span = end - start;
  if (mode == CurveWrap::Clamp || span <= 0) return std::clamp(time, start, end);
  // With keys from 0 to 2, time 5 loops to 1. PingPong has a period of 4, so time 3 gives offset
  // 3, which folds back to 4 - 3 = 1. fmod keeps the sign of its input, so a negative offset is
  // moved up by one period.
  float offset = std::fmod(time - start, mode == CurveWrap::PingPong ? 2 * span : span);
  if (offset < 0) offset += mode == CurveWrap::PingPong ? 2 * span : span;
  if (mode == CurveWrap::PingPong && offset > span) offset = 2 * span - offset;
  return start + offset;
}

float Hermite(const Keyframe& a, const Keyframe& b, float time) {
  const float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  // This must come before the blend, where an infinite tangent times a zero weight would give NaN.
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  const float s = (time - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so dt scales them to the segment. With flat tangents
  // from 0 to 1, a quarter of the way in gives h01 = 0.15625.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace

// Keys at equal times are all kept, in the order given.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero below, so the curve becomes a single key holding v0.
  if (t1 == t0) return AnimationCurve({Keyframe(t0, v0)});
  const float slope = (v1 - v0) / (t1 - t0);
  return AnimationCurve({Keyframe(t0, v0, slope, slope), Keyframe(t1, v1, slope, slope)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  if (t1 == t0) return AnimationCurve({Keyframe(t0, v0)});
  return AnimationCurve({Keyframe(t0, v0, 0, 0), Keyframe(t1, v1, 0, 0)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return Linear(t0, value, t1, value);
}

int AnimationCurve::AddKey(Keyframe key) {
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  if (it != keys_.end() && it->time == key.time) return -1;
  const auto index = it - keys_.begin();
  keys_.insert(it, key);
  return static_cast<int>(index);
}

void AnimationCurve::RemoveKey(int index) {
  if (index >= 0 && index < length()) keys_.erase(keys_.begin() + index);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (keys_.size() == 1 || std::isnan(time)) return keys_.front().value;
  const float start = keys_.front().time, end = keys_.back().time;
  if (time < start) time = WrapTime(time, start, end, preWrapMode);
  // The end time itself is not wrapped: looping keys from 0 to 2, time 2 gives the last key's
  // value but time 4 gives the first's.
  if (time > end) time = WrapTime(time, start, end, postWrapMode);
  if (time <= start) return keys_.front().value;
  if (time >= end) return keys_.back().value;
  // First key strictly after `time`; the segment is [prev, next].
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  // For a time strictly between the end keys, both neighbours exist.
  return Hermite(*(next - 1), *next, time);
}

}  // namespace isl
