// A keyframed float curve as a game runtime's animation curve is: keys with a
// value and in/out tangents, cubic Hermite between neighbouring keys, and a
// wrap mode before the first and after the last key. Used for tuning curves
// set on scene objects (zone sizes, recoil, falloffs) and animation data.
#pragma once

#include <vector>

namespace isl {

struct Keyframe {
  float time = 0;
  float value = 0;
  /// Slope (value per unit of time) arriving at this key from the left.
  float inTangent = 0;
  /// Slope leaving this key to the right. An infinite tangent on either side
  /// of a segment makes it stepped: it holds the left key's value.
  float outTangent = 0;

  Keyframe() = default;
  Keyframe(float t, float v) : time(t), value(v) {}
  Keyframe(float t, float v, float in, float out)
      : time(t), value(v), inTangent(in), outTangent(out) {}
};

enum class CurveWrap {
  Clamp,     // hold the end key's value
  Loop,      // repeat the key range
  PingPong,  // repeat it forwards, then backwards
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  /// Keys in any order; they are kept sorted by time.
  explicit AnimationCurve(std::vector<Keyframe> keys);

  /// A straight line from (t0, v0) to (t1, v1): both tangents are its slope.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  /// From (t0, v0) to (t1, v1) with flat tangents: slow at both ends.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);

  /// The curve's value at `time`; 0 for a curve without keys.
  float Evaluate(float time) const;

  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  /// Inserts a key in time order; returns its index, or -1 if a key already
  /// sits at that time.
  int AddKey(Keyframe key);
  int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
  void RemoveKey(int index);

  CurveWrap preWrapMode = CurveWrap::Clamp;
  CurveWrap postWrapMode = CurveWrap::Clamp;

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace isl
