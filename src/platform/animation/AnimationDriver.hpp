// Runs a character's animation graph: parameters, layers with weights, states,
// transitions, cross-fades, events, curves and root motion; poses the
// character's Skeleton and holds the IK goals that OnAnimatorIK sets.
// The AnimationSystem advances every enabled driver once a frame.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/animation/AnimationGraph.hpp"
#include "platform/animation/Skeleton.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {

class SceneNode;

/// Parameter names the root motion reads.
struct LocomotionParams {
  std::string speed = "Speed", h = "H", v = "V", aim = "Aim";
};

enum class IKGoal { LeftFoot, RightFoot, LeftHand, RightHand };
enum class IKHint { LeftKnee, RightKnee, LeftElbow, RightElbow };

struct IKGoalState {
  Vec3 position;
  Quat rotation;
  float positionWeight = 0;
  float rotationWeight = 0;
};
struct IKHintState {
  Vec3 position;
  float weight = 0;
};

/// A layer's state as queries see it.
struct AnimStateInfo {
  std::string_view name;
  std::string_view tag;
  int nameHash = 0;
  int tagHash = 0;
  /// Whole loops plus the fraction of the current one (past 1 for a finished
  /// one-shot state).
  float normalizedTime = 0;
  float length = 0;
  bool loop = false;
  float speed = 1;
  bool valid = false;
  bool IsName(std::string_view n) const { return valid && n == name; }
  bool IsTag(std::string_view t) const { return valid && t == tag; }
};

class AnimationDriver final : public Component {
 public:
  ISL_CLONEABLE(AnimationDriver)
  void RemapRefs(const CloneMap& m) override { m.Remap(skeleton_); }
  AnimationDriver() = default;
  explicit AnimationDriver(std::shared_ptr<const AnimationGraph> graph) {
    SetGraph(std::move(graph));
  }

  /// Installs a graph and resets every parameter, layer and state to its default.
  void SetGraph(std::shared_ptr<const AnimationGraph> graph);
  const AnimationGraph* graph() const { return graph_.get(); }

  /// The id of a parameter, state or tag name (stable across runs).
  static int StringToHash(std::string_view name);

  // Parameters. Unknown names are reported once and ignored.
  float GetFloat(std::string_view name) const;
  float GetFloat(int id) const;
  void SetFloat(std::string_view name, float v);
  void SetFloat(int id, float v);
  /// Moves the float towards `v` with critically damped smoothing.
  void SetFloat(std::string_view name, float v, float dampTime, float deltaTime);
  void SetFloat(int id, float v, float dampTime, float deltaTime);
  int GetInteger(std::string_view name) const;
  int GetInteger(int id) const;
  void SetInteger(std::string_view name, int v);
  void SetInteger(int id, int v);
  bool GetBool(std::string_view name) const;
  bool GetBool(int id) const;
  void SetBool(std::string_view name, bool v);
  void SetBool(int id, bool v);
  /// A trigger stays set until a transition that tests it fires.
  void SetTrigger(std::string_view name);
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int id);
  bool GetTrigger(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  // Layers.
  int layerCount() const { return static_cast<int>(layers_.size()); }
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float w);
  int GetLayerIndex(std::string_view name) const;

  // States.
  /// Switches to the state at once. layer -1: the first layer that has it.
  void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
  /// Fades into the state over `normalizedDuration` of the current state's length.
  void CrossFade(std::string_view state, float normalizedDuration, int layer = -1,
                 float normalizedTime = 0);
  /// The layer's current state; during a cross-fade, the one being left.
  AnimStateInfo GetCurrentStateInfo(int layer) const;
  /// The state a cross-fade leads to (invalid when not fading).
  AnimStateInfo GetNextStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  bool IsInState(int layer, std::string_view name) const {
    return GetCurrentStateInfo(layer).IsName(name);
  }
  bool IsInTag(int layer, std::string_view tag) const {
    return GetCurrentStateInfo(layer).IsTag(tag);
  }

  // Root motion.
  bool applyRootMotion() const { return applyRootMotion_; }
  void set_applyRootMotion(bool on) { applyRootMotion_ = on; }
  /// World ground velocity the base layer's locomotion asked for at the last update.
  Vec3 rootVelocity() const { return rootVelocity_; }
  /// Whether the current base state holds the ground velocity (not airborne).
  bool drivesGround() const { return drivesGround_; }
  LocomotionTuning tuning;
  LocomotionParams locomotionParams;

  // Skeleton and IK.
  Skeleton* skeleton() const;
  SceneNode* GetBoneTransform(HumanBone b) const;
  void SetIKPosition(IKGoal g, Vec3 p) { goals_[Index(g)].position = p; }
  void SetIKRotation(IKGoal g, Quat q) { goals_[Index(g)].rotation = q; }
  void SetIKPositionWeight(IKGoal g, float w) { goals_[Index(g)].positionWeight = Clamp01(w); }
  void SetIKRotationWeight(IKGoal g, float w) { goals_[Index(g)].rotationWeight = Clamp01(w); }
  void SetIKHintPosition(IKHint h, Vec3 p) { hints_[Index(h)].position = p; }
  void SetIKHintPositionWeight(IKHint h, float w) { hints_[Index(h)].weight = Clamp01(w); }
  const IKGoalState& ikGoal(IKGoal g) const { return goals_[Index(g)]; }
  const IKHintState& ikHint(IKHint h) const { return hints_[Index(h)]; }
  /// Locomotion cycle phase in [0, 1): left foot lifted near 0, right near 0.5.
  float cyclePhase() const { return cyclePhase_; }

  // Driven by the AnimationSystem.
  /// Advances the state machines by dt scaled seconds: times, events,
  /// transitions, curves, root velocity.
  void Advance(float dt);
  /// Poses the skeleton from the layers' states.
  void ApplyPose();
  /// Calls OnAnimatorIK on the node's behaviours for each IK layer, then
  /// solves the goals the calls set.
  void RunIKPass();
  /// Moves the character by the root velocity: a physics body at the fixed
  /// step (`fixedStep`), a node without one every frame.
  void ApplyRootMotion(float dt, bool fixedStep);

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Param {
    ParamKind kind;
    float value = 0;
    float velocity = 0;  // damped SetFloat
  };
  struct LayerState {
    int state = 0;
    float time = 0;
    bool fresh = true;  // entered and not yet advanced: events at its start time fire
    int prev = -1;
    float prevTime = 0;
    float fadeElapsed = 0, fadeDuration = 0;
    float weight = 1;
  };
  template <class E>
  static int Index(E e) {
    return static_cast<int>(e);
  }

  Param* FindParam(int id);
  const Param* FindParam(int id) const;
  Param* FindParamNamed(std::string_view name) const;
  void ReportMissing(std::string_view what) const;
  std::string WhereForLog() const;
  int FindStateIndex(int layer, std::string_view name) const;
  const StateDef& StateAt(int layer, int state) const;
  bool ConditionsHold(const std::vector<Condition>& conds) const;
  void ConsumeTriggers(const std::vector<Condition>& conds);
  void StartTransition(int layer, int to, float durationSeconds, float startTime);
  void AdvanceLayer(int layer, float dt);
  void FireEvents(const StateDef& s, float from, float to, bool fresh);
  void EvaluateTransitions(int layer);
  Vec3 MotionVelocity(RootMotionKind kind) const;
  PoseSample SampleLayer(int layer) const;
  const PoseRef& PoseOf(const StateDef& s) const;
  PoseInput MakeInput(const StateDef& s, float time) const;

  std::shared_ptr<const AnimationGraph> graph_;
  std::unordered_map<int, Param> params_;
  std::vector<LayerState> layers_;
  bool applyRootMotion_ = false;
  Vec3 rootVelocity_;
  Vec3 localVelocity_;
  // What the legs show: the root velocity, or with root motion off the
  // character's measured ground velocity (smoothed).
  Vec3 posedVelocity_;
  Vec3 movedVelocity_;
  Vec3 lastPosition_;
  bool hasLastPosition_ = false;
  bool drivesGround_ = false;
  float cyclePhase_ = 0;
  float clock_ = 0;
  std::array<IKGoalState, 4> goals_{};
  std::array<IKHintState, 4> hints_{};
  mutable Ref<Skeleton> skeleton_;
  mutable std::unordered_set<std::string> reported_;
};

}  // namespace isl
