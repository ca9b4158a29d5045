/*
 * Plays an animation graph on a character and derives its bone pose and ground movement from it.
 * Callers write parameters or ask for states by name; Advance then moves each layer's time, raises
 * events, takes transitions and works out the velocity from the base layer. ApplyPose samples the
 * layers onto the skeleton, RunIKPass bends the limbs towards goals, and ApplyRootMotion moves the
 * character. All layers share one parameter table, which transitions, curves, movement and pose
 * variants use. IK has to come after ApplyPose, which rewrites the bone rotations.
 */
#include "platform/animation/AnimationDriver.hpp"

#include <cmath>

#include "platform/animation/AnimationSystem.hpp"
#include "platform/animation/RootMotion.hpp"
#include "platform/animation/TwoBoneIK.hpp"
#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/Scene.hpp"

namespace isl {

int AnimationDriver::StringToHash(std::string_view name) {
  // FNV-1a: stable across runs and platforms.
  uint32_t h = 2166136261u;
  // Bytes are taken as unsigned so that one above 127 is not sign-extended into the upper bits,
  // which would make the hash depend on the platform's char.
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

// Starts over with a new graph: parameters return to their defaults, the layers to their initial
// states, and missing names may be reported again. The graph's locomotion values replace `tuning`,
// so adjustments to it belong after this call. A problem found by Validate is only logged and the
// graph is still used. A null graph leaves the parameters and layers empty.
void AnimationDriver::SetGraph(std::shared_ptr<const AnimationGraph> graph) {
  graph_ = std::move(graph);
  if (graph_) tuning = graph_->locomotion;
  params_.clear();
  layers_.clear();
  reported_.clear();
  if (!graph_) return;
  if (std::string problem = graph_->Validate(); !problem.empty())
    Log::Error("AnimationDriver: " + problem);
  for (const ParamDef& p : graph_->params)
    params_[StringToHash(p.name)] = Param{p.kind, p.defaultValue, 0};
  // Entry i here belongs to layer i of the graph; the state lookups index both lists with the same
  // number.
  for (const LayerDef& l : graph_->layers) {
    LayerState ls;
    ls.weight = l.defaultWeight;
    layers_.push_back(ls);
  }
}

// --- Parameters --------------------------------------------------------------

AnimationDriver::Param* AnimationDriver::FindParam(int id) {
  auto it = params_.find(id);
  return it == params_.end() ? nullptr : &it->second;
}
const AnimationDriver::Param* AnimationDriver::FindParam(int id) const {
  auto it = params_.find(id);
  return it == params_.end() ? nullptr : &it->second;
}
// Lookup by name reports a missing parameter, while lookup by id stays silent. The const getters
// and the setters share this one, hence the const_cast.
AnimationDriver::Param* AnimationDriver::FindParamNamed(std::string_view name) const {
  auto* p = const_cast<AnimationDriver*>(this)->FindParam(StringToHash(name));
  if (!p) ReportMissing("parameter \"" + std::string(name) + "\"");
  return p;
}

void AnimationDriver::ReportMissing(std::string_view what) const {
  std::string key(what);
  // Each missing name is logged once per graph, since callers may ask for it every frame.
  if (!reported_.insert(key).second) return;
  std::string where = WhereForLog();
  Log::Warning("AnimationDriver" + where + ": no " + key);
}

std::string AnimationDriver::WhereForLog() const {
  // The node is asked for its path only once the driver is awake; before that the message carries
  // no place.
  return awake() ? " on " + node().Path() : std::string();
}

bool AnimationDriver::HasParameter(std::string_view name) const {
  return FindParam(StringToHash(name)) != nullptr;
}

float AnimationDriver::GetFloat(int id) const {
  const Param* p = FindParam(id);
  return p ? p->value : 0.0f;
}
float AnimationDriver::GetFloat(std::string_view name) const {
  const Param* p = FindParamNamed(name);
  return p ? p->value : 0.0f;
}
void AnimationDriver::SetFloat(int id, float v) {
  if (Param* p = FindParam(id)) p->value = v;
}
void AnimationDriver::SetFloat(std::string_view name, float v) {
  if (Param* p = FindParamNamed(name)) p->value = v;
}
// Eases the value towards `v`. The velocity is kept in the parameter between calls, so this has to
// be called every frame until the value arrives; a single call makes only one step.
void AnimationDriver::SetFloat(int id, float v, float dampTime, float deltaTime) {
  Param* p = FindParam(id);
  if (!p) return;
  p->value = dampTime > 0 ? SmoothDamp(p->value, v, p->velocity, dampTime, deltaTime) : v;
}
void AnimationDriver::SetFloat(std::string_view name, float v, float dampTime, float deltaTime) {
  // The lookup by name is here for its warning; the id overload then does the damping.
  if (FindParamNamed(name)) SetFloat(StringToHash(name), v, dampTime, deltaTime);
}
int AnimationDriver::GetInteger(int id) const {
  const Param* p = FindParam(id);
  // Every kind of parameter is stored as a float, so an integer is rounded on reading: 2.9999
  // gives 3, where a plain cast would give 2.
  return p ? static_cast<int>(std::lround(p->value)) : 0;
}
int AnimationDriver::GetInteger(std::string_view name) const {
  const Param* p = FindParamNamed(name);
  return p ? static_cast<int>(std::lround(p->value)) : 0;
}
void AnimationDriver::SetInteger(int id, int v) {
  // A float holds whole numbers exactly only up to 16,777,216; larger ids or counts may come back
  // changed.
  if (Param* p = FindParam(id)) p->value = static_cast<float>(v);
}
void AnimationDriver::SetInteger(std::string_view name, int v) {
  if (Param* p = FindParamNamed(name)) p->value = static_cast<float>(v);
}
bool AnimationDriver::GetBool(int id) const {
  const Param* p = FindParam(id);
  return p && p->value != 0;
}
bool AnimationDriver::GetBool(std::string_view name) const {
  const Param* p = FindParamNamed(name);
  return p && p->value != 0;
}
void AnimationDriver::SetBool(int id, bool v) {
  if (Param* p = FindParam(id)) p->value = v ? 1.0f : 0.0f;
}
void AnimationDriver::SetBool(std::string_view name, bool v) {
  if (Param* p = FindParamNamed(name)) p->value = v ? 1.0f : 0.0f;
}
// A trigger is a bool that a transition switches off when it is taken. Until then, or until
// ResetTrigger, it stays set, even over many frames.
void AnimationDriver::SetTrigger(int id) {
  SetBool(id, true);
}
void AnimationDriver::SetTrigger(std::string_view name) {
  SetBool(name, true);
}
void AnimationDriver::ResetTrigger(int id) {
  SetBool(id, false);
}
void AnimationDriver::ResetTrigger(std::string_view name) {
  SetBool(name, false);
}
bool AnimationDriver::GetTrigger(std::string_view name) const {
  return GetBool(name);
}

// --- Layers and states -------------------------------------------------------

float AnimationDriver::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0;
  // The base layer reports full weight whatever is stored, which matches ApplyPose: it starts from
  // layer 0 without looking at its weight.
  return layer == 0 ? 1.0f : layers_[layer].weight;
}
void AnimationDriver::SetLayerWeight(int layer, float w) {
  // The base layer always has full weight, as a runtime's base layer does.
  if (layer <= 0 || layer >= layerCount()) return;
  layers_[layer].weight = Clamp01(w);
}
// Gives -1 for an unknown name. Check it before passing it to Play or CrossFade, where a negative
// layer means a search through all layers.
int AnimationDriver::GetLayerIndex(std::string_view name) const {
  if (!graph_) return -1;
  for (int i = 0; i < layerCount(); ++i)
    if (graph_->layers[i].name == name) return i;
  return -1;
}

// Does not check the graph or the layer; callers must have done so. The first state of that name
// wins.
int AnimationDriver::FindStateIndex(int layer, std::string_view name) const {
  const auto& states = graph_->layers[layer].states;
  for (int i = 0; i < static_cast<int>(states.size()); ++i)
    if (states[i].name == name) return i;
  return -1;
}
const StateDef& AnimationDriver::StateAt(int layer, int state) const {
  return graph_->layers[layer].states[state];
}

// Makes `to` the layer's state at once; during a fade the old state lives on in `prev` with its
// own time, and -1 there means no fade. Only two states are held, so a fade begun during another
// drops the older outgoing one. `startTime` counts in passes of the state, not in seconds.
void AnimationDriver::StartTransition(int layer, int to, float durationSeconds, float startTime) {
  LayerState& l = layers_[layer];
  if (durationSeconds > 0) {
    l.prev = l.state;
    l.prevTime = l.time;
    l.fadeElapsed = 0;
    l.fadeDuration = durationSeconds;
  } else {
    l.prev = -1;
    l.fadeDuration = 0;
  }
  l.state = to;
  l.time = startTime;
  l.fresh = true;
}

// Cuts to the state without a fade. With a negative layer the first layer that has the state takes
// it, and the others are left alone.
void AnimationDriver::Play(std::string_view state, int layer, float normalizedTime) {
  if (!graph_) return;
  for (int i = 0; i < layerCount(); ++i) {
    if (layer >= 0 && i != layer) continue;
    int s = FindStateIndex(i, state);
    if (s < 0) continue;
    StartTransition(i, s, 0, normalizedTime);
    return;
  }
  ReportMissing("state \"" + std::string(state) + "\"");
}

void AnimationDriver::CrossFade(std::string_view state, float normalizedDuration, int layer,
                                float normalizedTime) {
  if (!graph_) return;
  for (int i = 0; i < layerCount(); ++i) {
    if (layer >= 0 && i != layer) continue;
    int s = FindStateIndex(i, state);
    if (s < 0) continue;
    const StateDef& cur = StateAt(i, layers_[i].state);
    // The duration is a fraction of the current state's playing time: 0.25 of a 2 s state at speed
    // 1 fades for 0.5 s, at speed 2 for 0.25 s. The floor on the speed avoids a division by zero
    // for a stopped state.
    float seconds = std::max(0.0f, normalizedDuration) * cur.length / std::max(0.01f, cur.speed);
    StartTransition(i, s, seconds, normalizedTime);
    return;
  }
  ReportMissing("state \"" + std::string(state) + "\"");
}

static AnimStateInfo MakeInfo(const StateDef& s, float time) {
  AnimStateInfo info;
  info.name = s.name;
  info.tag = s.tag;
  info.nameHash = AnimationDriver::StringToHash(s.name);
  info.tagHash = AnimationDriver::StringToHash(s.tag);
  // Not wrapped for looping states: 2.5 means half-way through the third pass.
  info.normalizedTime = time;
  info.length = s.length;
  info.loop = s.loop;
  info.speed = s.speed;
  info.valid = true;
  return info;
}

AnimStateInfo AnimationDriver::GetCurrentStateInfo(int layer) const {
  if (!graph_ || layer < 0 || layer >= layerCount()) return {};
  const LayerState& l = layers_[layer];
  // The layer already holds the target during a fade, but callers see the outgoing state as the
  // current one until the fade ends; GetNextStateInfo gives the target.
  if (l.prev >= 0) return MakeInfo(StateAt(layer, l.prev), l.prevTime);
  return MakeInfo(StateAt(layer, l.state), l.time);
}
AnimStateInfo AnimationDriver::GetNextStateInfo(int layer) const {
  if (!graph_ || layer < 0 || layer >= layerCount()) return {};
  const LayerState& l = layers_[layer];
  if (l.prev < 0) return {};
  return MakeInfo(StateAt(layer, l.state), l.time);
}
bool AnimationDriver::IsInTransition(int layer) const {
  return graph_ && layer >= 0 && layer < layerCount() && layers_[layer].prev >= 0;
}

// --- Advancing ----------------------------------------------------------------

bool AnimationDriver::ConditionsHold(const std::vector<Condition>& conds) const {
  // All conditions must hold, so an empty list passes. A parameter the graph lacks makes the whole
  // test fail, whatever the mode.
  for (const Condition& c : conds) {
    const Param* p = FindParam(StringToHash(c.param));
    if (!p) return false;
    float v = p->value;
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::If:
        ok = v != 0;
        break;
      case ConditionMode::IfNot:
        ok = v == 0;
        break;
      case ConditionMode::Greater:
        ok = v > c.threshold;
        break;
      case ConditionMode::Less:
        ok = v < c.threshold;
        break;
      case ConditionMode::Equals:
        // Integers are compared after rounding, floats exactly, so a damped float may never meet
        // an Equals condition.
        ok = p->kind == ParamKind::Int ? std::lround(v) == std::lround(c.threshold)
                                       : v == c.threshold;
        break;
      case ConditionMode::NotEqual:
        ok = p->kind == ParamKind::Int ? std::lround(v) != std::lround(c.threshold)
                                       : v != c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// Clears only triggers; bools and numbers keep their values. Layers are evaluated in order on the
// same parameters, so a trigger used by one layer is gone for the layers after it.
void AnimationDriver::ConsumeTriggers(const std::vector<Condition>& conds) {
  for (const Condition& c : conds)
    if (Param* p = FindParam(StringToHash(c.param)); p && p->kind == ParamKind::Trigger)
      p->value = 0;
}

void AnimationDriver::FireEvents(const StateDef& s, float from, float to, bool fresh) {
  // Events are raised for times after `from` and up to and including `to`, so one that falls on a
  // frame boundary fires once, not in both frames. A state that stands still or runs backwards
  // raises none, except on its first step.
  if (s.events.empty() || (!(to > from) && !fresh)) return;
  // Events at the state's start fire when it is first advanced.
  float lo = fresh ? from - 1e-6f : from;
  for (const AnimEvent& e : s.events) {
    if (!s.loop) {
      if (e.time > lo && e.time <= to) {
        OpArg arg = e.hasInt ? OpArg{e.intArg} : OpArg{};
        node().SendMessage(e.function, arg);
      }
      continue;
    }
    // A looping state raises each event once per pass; a long frame may span a
    // few passes, never an unbounded number.
    int first = static_cast<int>(std::floor(lo));
    int last = std::min(static_cast<int>(std::floor(to)), first + 4);
    // Each pass number is added to the event's time. Going from 0.9 to 1.2 with an event at 0.1,
    // pass 0 gives 0.1, which is too early, and pass 1 gives 1.1, which fires.
    for (int k = first; k <= last; ++k) {
      float at = static_cast<float>(k) + e.time;
      if (at > lo && at <= to) {
        OpArg arg = e.hasInt ? OpArg{e.intArg} : OpArg{};
        node().SendMessage(e.function, arg);
      }
    }
  }
}

void AnimationDriver::AdvanceLayer(int layer, float dt) {
  LayerState& l = layers_[layer];
  // The outgoing state keeps playing and raising its events until the fade is over, so it does not
  // freeze while it blends out.
  if (l.prev >= 0) {
    const StateDef& p = StateAt(layer, l.prev);
    float from = l.prevTime;
    l.prevTime += dt * p.speed / std::max(0.01f, p.length);
    FireEvents(p, from, l.prevTime, false);
    l.fadeElapsed += dt;
    if (l.fadeElapsed >= l.fadeDuration) l.prev = -1;
  }
  const StateDef& s = StateAt(layer, l.state);
  float from = l.time;
  // Time counts in passes: 0.5 s of a 2 s state at speed 1 adds 0.25.
  l.time += dt * s.speed / std::max(0.01f, s.length);
  bool fresh = l.fresh;
  // Cleared before the events go out, because a handler may call Play, which sets it again for the
  // new state; clearing it afterwards would lose that state's opening events.
  l.fresh = false;
  FireEvents(s, from, l.time, fresh);
}

void AnimationDriver::EvaluateTransitions(int layer) {
  const LayerDef& def = graph_->layers[layer];
  LayerState& l = layers_[layer];
  // Reads the source state before StartTransition replaces it, since the fade length is a fraction
  // of the source's playing time, as in CrossFade.
  auto fire = [&](const Transition& t, int to) {
    ConsumeTriggers(t.conditions);
    const StateDef& src = StateAt(layer, l.state);
    StartTransition(layer, to, t.duration * src.length / std::max(0.01f, src.speed), 0);
  };
  // Any-state transitions come first and may interrupt a running fade. List order is priority, and
  // at most one transition is taken per layer in a step.
  for (const Transition& t : def.anyState) {
    int to = FindStateIndex(layer, t.to);
    // Without the self test, a bool that stays set would restart its target state on every frame.
    if (to < 0 || (to == l.state && !t.canTransitionToSelf)) continue;
    if (t.hasExitTime && l.time < t.exitTime) continue;
    if (!ConditionsHold(t.conditions)) continue;
    fire(t, to);
    return;
  }
  // A state's own transitions wait for a running cross-fade to finish.
  if (l.prev >= 0) return;
  for (const Transition& t : StateAt(layer, l.state).transitions) {
    int to = FindStateIndex(layer, t.to);
    if (to < 0) continue;
    // The time is not wrapped, so once a looping state has passed its exit time this gate stays
    // open in later passes.
    if (t.hasExitTime && l.time < t.exitTime) continue;
    if (!ConditionsHold(t.conditions)) continue;
    fire(t, to);
    return;
  }
}

Vec3 AnimationDriver::MotionVelocity(RootMotionKind kind) const {
  if (kind == RootMotionKind::None || kind == RootMotionKind::Still) return {};
  // Read by id, so a graph without these parameters gives 0 and no warning.
  float speed = GetFloat(StringToHash(locomotionParams.speed));
  float h = GetFloat(StringToHash(locomotionParams.h));
  float v = GetFloat(StringToHash(locomotionParams.v));
  bool aim = GetBool(StringToHash(locomotionParams.aim));
  float crouchScale = kind == RootMotionKind::CrouchLocomotion
                          ? tuning.crouchSpeed / std::max(0.01f, tuning.runSpeed)
                          : 1.0f;
  // With little sideways input and no aiming, the character only moves along its facing, and the
  // speed parameter alone sets the pace.
  bool strafing = aim || std::fabs(h) > tuning.strafeThreshold;
  if (!strafing) return {0, 0, tuning.GroundSpeed(speed) * crouchScale};
  Vec2 stick{h, v};
  // Capped so that diagonals are no faster: a stick at (1, 1) has length 1.41, which becomes a
  // strength of 1 along (0.71, 0.71).
  float m = std::min(1.0f, stick.Length());
  if (m < 1e-4f) return {};
  Vec2 dir = stick / stick.Length();
  // Aiming has its own pace scaled by the stick; when crouched it is cut to 0.7 of that instead of
  // by the crouch ratio.
  float ground = aim ? tuning.aimSpeed * m * (crouchScale < 1 ? 0.7f : 1.0f)
                     : std::fabs(tuning.GroundSpeed(std::max(std::fabs(speed), m))) * crouchScale;
  return {dir.x * ground, 0, dir.y * ground};
}

void AnimationDriver::Advance(float dt) {
  // A step of no time clears the velocities, so a paused character does not go on with its last
  // root motion.
  if (!graph_ || dt <= 0) {
    rootVelocity_ = {};
    localVelocity_ = posedVelocity_ = {};
    return;
  }
  for (int i = 0; i < layerCount(); ++i) {
    AdvanceLayer(i, dt);
    EvaluateTransitions(i);
    // Curves of the state now current drive their parameters.
    const LayerState& l = layers_[i];
    const StateDef& s = StateAt(i, l.state);
    // Curves are written after the transitions and overwrite what the game set for the same
    // parameter. If two layers drive one parameter, the later layer wins.
    for (const AnimCurve& c : s.curves) {
      float t = s.loop ? l.time - std::floor(l.time) : l.time;
      if (Param* p = FindParam(StringToHash(c.param))) p->value = c.Evaluate(t);
    }
  }
  clock_ += dt;
  // Root velocity from the base layer, blended across a cross-fade.
  const LayerState& base = layers_[0];
  const StateDef& cur = StateAt(0, base.state);
  Vec3 local = MotionVelocity(cur.motion);
  if (base.prev >= 0) {
    // Goes from 0 to 1 over the fade, so a walk fading to a stop slows down instead of halting at
    // once.
    float f = Clamp01(base.fadeElapsed / std::max(1e-4f, base.fadeDuration));
    local = LerpUnclamped(MotionVelocity(StateAt(0, base.prev).motion), local, f);
  }
  localVelocity_ = local;
  // A Still state counts as driving the ground, at zero speed of its own; None leaves movement to
  // others and makes ApplyRootMotion do nothing.
  drivesGround_ = cur.motion != RootMotionKind::None;
  rootVelocity_ = awake() ? node().TransformDirection(local) : local;
  // Without root motion something else moves the character (a navigation
  // agent): the legs follow how fast it really goes, so its feet do not skate.
  posedVelocity_ = local;
  if (awake()) {
    Vec3 at = node().position();
    // Height is left out, so falling or climbing does not make the legs run.
    Vec3 step{at.x - lastPosition_.x, 0, at.z - lastPosition_.z};
    if (!hasLastPosition_ || step.Length() > 2.0f) {
      movedVelocity_ = {};  // first frame or a teleport
    } else {
      // Smooths over about 0.12 s at any frame rate: a 0.02 s frame takes up about 15% of the
      // difference. Raw steps would make the legs jitter when the mover updates unevenly.
      movedVelocity_ = Lerp(movedVelocity_, step / dt, 1 - std::exp(-dt / 0.12f));
    }
    lastPosition_ = at;
    hasLastPosition_ = true;
    if (!applyRootMotion_ && cur.motion != RootMotionKind::None &&
        cur.motion != RootMotionKind::Still)
      posedVelocity_ = node().InverseTransformDirection(movedVelocity_);
  }
  // Feet keep time with the ground they cover.
  float ground = Vec2{posedVelocity_.x, posedVelocity_.z}.Length();
  // When nearly still the phase is held, not reset, so the next step goes on from the same foot.
  // Otherwise the phase grows by distance over stride: 3 units per second for 0.1 s with a stride
  // of 1.5 adds 0.2.
  if (ground > 0.01f) {
    float stride = tuning.StrideLength(ground);
    cyclePhase_ += dt * ground / stride;
    cyclePhase_ -= std::floor(cyclePhase_);
  }
}

// --- Pose ------------------------------------------------------------------------

PoseInput AnimationDriver::MakeInput(const StateDef& s, float time) const {
  PoseInput in;
  // A looping state at 2.5 is sampled at 0.5; a finished one-shot state holds its end at 1.
  in.t = s.loop ? time - std::floor(time) : Clamp01(time);
  in.cyclePhase = cyclePhase_;
  in.clock = clock_;
  in.localVelocity = posedVelocity_;
  in.tuning = tuning;
  return in;
}

const PoseRef& AnimationDriver::PoseOf(const StateDef& s) const {
  // An integer parameter may choose between variants of the pose. A value with no variant falls
  // back to the state's own pose.
  if (s.poseParam.empty()) return s.pose;
  int v = GetInteger(StringToHash(s.poseParam));
  for (const auto& [value, pose] : s.posesByValue)
    if (value == v) return pose;
  return s.pose;
}

PoseSample AnimationDriver::SampleLayer(int layer) const {
  const LayerState& l = layers_[layer];
  const StateDef& s = StateAt(layer, l.state);
  PoseSample cur = PoseOf(s).Sample(MakeInput(s, l.time));
  if (l.prev < 0) return cur;
  const StateDef& p = StateAt(layer, l.prev);
  // Both states are sampled with the same cycle phase and velocity, so two gaits stay in step
  // while they blend.
  PoseSample prev = PoseOf(p).Sample(MakeInput(p, l.prevTime));
  return CrossFadePose(prev, cur, l.fadeElapsed / std::max(1e-4f, l.fadeDuration));
}

// Hips and legs are in none of the partial masks, so such a layer leaves the stance of the layers
// below it as it is.
static BoneMask MaskFor(BodyMask m) {
  BoneMask mask;
  auto add = [&](std::initializer_list<HumanBone> bones) {
    for (HumanBone b : bones) mask.set(static_cast<int>(b));
  };
  const auto arms = {HumanBone::LeftUpperArm,  HumanBone::LeftLowerArm,  HumanBone::LeftHand,
                     HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand};
  switch (m) {
    case BodyMask::FullBody:
      mask.set();
      break;
    case BodyMask::UpperBody:
      add(arms);
      add({HumanBone::Spine, HumanBone::Chest, HumanBone::Neck, HumanBone::Head});
      break;
    case BodyMask::Arms:
      add(arms);
      break;
    case BodyMask::Head:
      add({HumanBone::Neck, HumanBone::Head});
      break;
  }
  return mask;
}

Skeleton* AnimationDriver::skeleton() const {
  // Looked up on first use and then kept. A failed search is not remembered, so a skeleton added
  // later is still found.
  if (!skeleton_ && awake()) {
    Skeleton* s = node().GetComponentInChildren<Skeleton>(true);
    if (!s) s = node().GetComponentInParent<Skeleton>();
    skeleton_ = s;
  }
  return skeleton_.get();
}

SceneNode* AnimationDriver::GetBoneTransform(HumanBone b) const {
  Skeleton* s = skeleton();
  return s ? s->GetBone(b) : nullptr;
}

void AnimationDriver::ApplyPose() {
  Skeleton* sk = skeleton();
  if (!graph_ || !sk || layerCount() == 0) return;
  // The base layer gives the whole pose; the others are laid over the result in index order, each
  // within its mask, so later layers cover earlier ones.
  PoseSample pose = SampleLayer(0);
  for (int i = 1; i < layerCount(); ++i) {
    float w = layers_[i].weight;
    if (w <= 0) continue;
    LayerPose(pose, SampleLayer(i), w, MaskFor(graph_->layers[i].mask));
  }
  for (int i = 0; i < kHumanBoneCount; ++i) {
    SceneNode* bone = sk->GetBone(static_cast<HumanBone>(i));
    if (!bone) continue;
    float w = pose.weight[i];
    bone->set_localRotation(w >= 1 ? pose.rotation[i]
                                   : Slerp(Quat::Identity(), pose.rotation[i], w));
    // Positions are reset every time, which also takes back the hip shift of the previous pose;
    // without this the shifts would add up.
    bone->set_localPosition(sk->restOffset(static_cast<HumanBone>(i)));
  }
  SceneNode* hips = sk->GetBone(HumanBone::Hips);
  SceneNode* root = sk->root();
  if (!hips || !root) return;
  // Pose offsets are for a 1.8 m skeleton.
  hips->set_localPosition(sk->restOffset(HumanBone::Hips) +
                          pose.hipsOffset * (sk->shape().height / 1.8f));
  if (pose.grounded > 0) {
    // Plant the lower foot: the hips drop by what the legs' bend takes up.
    float lowest = 1e9f;
    // Feet are measured after the rotations are set, and in the root's space, so the character's
    // height in the world does not matter.
    for (HumanBone f : {HumanBone::LeftFoot, HumanBone::RightFoot})
      if (SceneNode* foot = sk->GetBone(f))
        lowest = std::min(lowest, root->InverseTransformPoint(foot->position()).y);
    if (lowest < 1e8f) {
      // With the ankle height at 0.1 and the lower foot at 0.25, the hips move down by 0.15, or
      // half that when `grounded` is 0.5. Without foot bones the check above skips this.
      float shift = (sk->shape().ankleHeight - lowest) * std::min(1.0f, pose.grounded);
      hips->set_localPosition(hips->localPosition() + Vec3{0, shift, 0});
    }
  }
}

// --- IK and root motion ----------------------------------------------------------

void AnimationDriver::RunIKPass() {
  // Weights are cleared before the callbacks, so a goal lasts for one pass and OnAnimatorIK has to
  // set it again every time. Positions and rotations are kept but have no effect at zero weight.
  for (auto& g : goals_) g.positionWeight = g.rotationWeight = 0;
  for (auto& h : hints_) h.weight = 0;
  if (!graph_) return;
  bool any = false;
  for (int i = 0; i < layerCount(); ++i) {
    if (!graph_->layers[i].ikPass) continue;
    any = true;
    for (auto& c : node().components()) {
      auto* b = dynamic_cast<Behaviour*>(c.get());
      // Behaviours that have not started yet are passed over, so OnAnimatorIK can rely on what
      // Start set up.
      if (!b || !b->isActiveAndEnabled() || !b->started()) continue;
      SafeCall("OnAnimatorIK", *b, [&] { b->OnAnimatorIK(i); });
    }
  }
  Skeleton* sk = skeleton();
  if (!any || !sk) return;
  struct Chain {
    IKGoal goal;
    IKHint hint;
    HumanBone upper, lower, end;
  };
  static constexpr Chain kChains[] = {
      {IKGoal::LeftFoot, IKHint::LeftKnee, HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg,
       HumanBone::LeftFoot},
      {IKGoal::RightFoot, IKHint::RightKnee, HumanBone::RightUpperLeg, HumanBone::RightLowerLeg,
       HumanBone::RightFoot},
      {IKGoal::LeftHand, IKHint::LeftElbow, HumanBone::LeftUpperArm, HumanBone::LeftLowerArm,
       HumanBone::LeftHand},
      {IKGoal::RightHand, IKHint::RightElbow, HumanBone::RightUpperArm, HumanBone::RightLowerArm,
       HumanBone::RightHand},
  };
  for (const Chain& c : kChains) {
    const IKGoalState& g = goals_[Index(c.goal)];
    // A limb nobody gave a weight keeps its animated pose.
    if (g.positionWeight <= 0 && g.rotationWeight <= 0) continue;
    SceneNode* upper = sk->GetBone(c.upper);
    SceneNode* lower = sk->GetBone(c.lower);
    SceneNode* end = sk->GetBone(c.end);
    if (!upper || !lower || !end) continue;
    const IKHintState& h = hints_[Index(c.hint)];
    // Without a hint, knees bend forward and elbows backward.
    bool leg = c.goal == IKGoal::LeftFoot || c.goal == IKGoal::RightFoot;
    // Taken from the character's facing, so the bend direction turns with it.
    Vec3 bend = node().TransformDirection(leg ? Vec3::Forward() : Vec3::Back());
    TwoBoneIKGoal goal{g.position, g.rotation, g.positionWeight, g.rotationWeight, h.position,
                       h.weight,   bend};
    SolveTwoBoneIK(*upper, *lower, *end, goal);
  }
}

void AnimationDriver::ApplyRootMotion(float dt, bool fixedStep) {
  if (!applyRootMotion_ || !drivesGround_ || !awake()) return;
  // Lets a caller run this in both the frame and the fixed step: each character is moved in just
  // one of them, so it never travels twice.
  if (MovesByBody(node()) != fixedStep) return;
  // In the character's frame as it faces now: turns since the last frame count.
  ApplyGroundVelocity(node(), node().TransformDirection(localVelocity_), dt);
}

void AnimationDriver::OnEnable() {
  app().System<AnimationSystem>().Register(*this);
}
void AnimationDriver::OnDisable() {
  // FindSystem may give null here, in which case there is nothing to unregister from.
  if (auto* sys = app().FindSystem<AnimationSystem>()) sys->Unregister(*this);
  rootVelocity_ = {};
  localVelocity_ = posedVelocity_ = movedVelocity_ = {};
  // Forgets the old position, so the distance covered while disabled is not taken for a step when
  // the driver is enabled again.
  hasLastPosition_ = false;
}

}  // namespace isl
