// A character's animation state machine as data: parameters, layers, states
// with their poses, transitions, events and curves. content/ describes each
// character's graph; an AnimationDriver runs it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/PoseLibrary.hpp"

namespace isl {

enum class ParamKind { Float, Int, Bool, Trigger };

struct ParamDef {
  std::string name;
  ParamKind kind = ParamKind::Float;
  float defaultValue = 0;  // ints and bools too (0 / 1)
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

/// One test on a parameter. If/IfNot read bools and triggers; the others
/// compare floats and ints with `threshold`.
struct Condition {
  std::string param;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
};

struct Transition {
  /// Destination state name, in the same layer.
  std::string to;
  /// All must hold (and the exit time, when there is one).
  std::vector<Condition> conditions;
  bool hasExitTime = false;
  /// Normalized time of the source state from which the transition may fire.
  float exitTime = 1;
  /// Cross-fade length as a fraction of the source state's length.
  float duration = 0.1f;
  /// For transitions from any state: whether it may restart the state it leads to.
  bool canTransitionToSelf = false;
};

/// Calls the named operation on the driver node's behaviours when the state's
/// normalized time passes `time` (once per loop).
struct AnimEvent {
  float time = 0;
  std::string function;
  /// The argument: none, or an int (climb handlers take an int they ignore).
  bool hasInt = false;
  int intArg = 0;
};

/// Drives a float parameter from the state's normalized time: linear between
/// keys, held before the first and after the last.
struct AnimCurve {
  std::string param;
  std::vector<std::pair<float, float>> keys;  // (normalized time, value)
  float Evaluate(float t) const;
};

/// How a state moves a character whose root motion is on.
enum class RootMotionKind {
  /// Leaves the horizontal velocity to physics (airborne, climbing).
  None,
  /// Holds the character in place on the ground.
  Still,
  /// Ground velocity from "Speed", "H" and "V" at the walk/run/sprint speeds.
  Locomotion,
  /// The same at crouching speeds.
  CrouchLocomotion,
};

struct StateDef {
  std::string name;
  std::string tag;
  /// Seconds at speed 1.
  float length = 1;
  bool loop = true;
  float speed = 1;
  PoseRef pose;
  /// Optional: the pose by the value of an int parameter (the weapon in hand);
  /// `pose` when no value matches.
  std::string poseParam;
  std::vector<std::pair<int, PoseRef>> posesByValue;
  RootMotionKind motion = RootMotionKind::Still;
  std::vector<Transition> transitions;
  std::vector<AnimEvent> events;
  std::vector<AnimCurve> curves;
};

/// Which bones a layer's poses may move.
enum class BodyMask { FullBody, UpperBody, Arms, Head };

struct LayerDef {
  std::string name;
  float defaultWeight = 1;
  BodyMask mask = BodyMask::FullBody;
  /// Whether the IK pass calls OnAnimatorIK for this layer.
  bool ikPass = false;
  /// The first state is the layer's entry state.
  std::vector<StateDef> states;
  /// Checked before the current state's own transitions.
  std::vector<Transition> anyState;
};

struct AnimationGraph {
  std::vector<ParamDef> params;
  std::vector<LayerDef> layers;
  /// The character's gait; a driver starts with it.
  LocomotionTuning locomotion;

  // Builder helpers for content code.
  AnimationGraph& Float(std::string name, float def = 0);
  AnimationGraph& Int(std::string name, int def = 0);
  AnimationGraph& Bool(std::string name, bool def = false);
  AnimationGraph& Trigger(std::string name);
  LayerDef& AddLayer(std::string name, float weight = 1, BodyMask mask = BodyMask::FullBody,
                     bool ikPass = false);
  /// Every state, transition, condition, event and curve refers to names that
  /// exist. Returns the first problem, or an empty string.
  std::string Validate() const;
};

StateDef& AddState(LayerDef& layer, std::string name, PoseRef pose, float length = 1,
                   bool loop = true);
StateDef* FindState(LayerDef& layer, const std::string& name);

// Condition shorthands.
inline Condition IfTrue(std::string p) {
  return {std::move(p), ConditionMode::If, 0};
}
inline Condition IfFalse(std::string p) {
  return {std::move(p), ConditionMode::IfNot, 0};
}
inline Condition Greater(std::string p, float v) {
  return {std::move(p), ConditionMode::Greater, v};
}
inline Condition Less(std::string p, float v) {
  return {std::move(p), ConditionMode::Less, v};
}
inline Condition Equals(std::string p, float v) {
  return {std::move(p), ConditionMode::Equals, v};
}
inline Condition NotEqual(std::string p, float v) {
  return {std::move(p), ConditionMode::NotEqual, v};
}

/// A transition on conditions, fading over `duration` of the source state.
Transition Go(std::string to, std::vector<Condition> conditions, float duration = 0.1f);
/// A transition at the source state's normalized `exitTime` (and the conditions).
Transition GoAt(std::string to, float exitTime, std::vector<Condition> conditions = {},
                float duration = 0.1f);

}  // namespace isl
