/*
 * Builds and checks the plain data that describes a character's state machine. Content code
 * appends parameters, layers and states, then fills in details through the references it gets
 * back. Transitions, conditions and curves refer to their targets by name, so they can be written
 * before those targets exist. Validate checks these links once the graph is complete.
 */
#include "platform/animation/AnimationGraph.hpp"

#include <unordered_set>

namespace isl {

float AnimCurve::Evaluate(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().first) return keys.front().second;
  // Keys must be in ascending time. The first key at or after t ends the segment, so when two keys
  // share a time, the earlier one answers at exactly that time. With keys (0, 0) and (0.5, 1), t =
  // 0.25 gives 0.5.
  for (size_t i = 1; i < keys.size(); ++i) {
    auto [t1, v1] = keys[i];
    if (t <= t1) {
      auto [t0, v0] = keys[i - 1];
      return t1 > t0 ? LerpUnclamped(v0, v1, (t - t0) / (t1 - t0)) : v1;
    }
  }
  return keys.back().second;
}

AnimationGraph& AnimationGraph::Float(std::string name, float def) {
  params.push_back({std::move(name), ParamKind::Float, def});
  return *this;
}
AnimationGraph& AnimationGraph::Int(std::string name, int def) {
  // Every kind shares one float default; integers beyond 16,777,216 in magnitude may be rounded.
  params.push_back({std::move(name), ParamKind::Int, static_cast<float>(def)});
  return *this;
}
AnimationGraph& AnimationGraph::Bool(std::string name, bool def) {
  params.push_back({std::move(name), ParamKind::Bool, def ? 1.0f : 0.0f});
  return *this;
}
AnimationGraph& AnimationGraph::Trigger(std::string name) {
  params.push_back({std::move(name), ParamKind::Trigger, 0});
  return *this;
}
LayerDef& AnimationGraph::AddLayer(std::string name, float weight, BodyMask mask, bool ikPass) {
  LayerDef l;
  l.name = std::move(name);
  l.defaultWeight = weight;
  l.mask = mask;
  l.ikPass = ikPass;
  layers.push_back(std::move(l));
  // The reference points into the vector, so finish with it before adding another layer, which may
  // move them all.
  return layers.back();
}

StateDef& AddState(LayerDef& layer, std::string name, PoseRef pose, float length, bool loop) {
  StateDef s;
  s.name = std::move(name);
  s.pose = std::move(pose);
  s.length = length;
  s.loop = loop;
  layer.states.push_back(std::move(s));
  // Valid only until the layer gains another state.
  return layer.states.back();
}

StateDef* FindState(LayerDef& layer, const std::string& name) {
  for (auto& s : layer.states)
    if (s.name == name) return &s;
  return nullptr;
}

Transition Go(std::string to, std::vector<Condition> conditions, float duration) {
  Transition t;
  t.to = std::move(to);
  t.conditions = std::move(conditions);
  t.duration = duration;
  return t;
}

// With exitTime 0.9, a 2-second state at speed 1 can leave from 1.8 seconds on, provided the
// conditions hold too.
Transition GoAt(std::string to, float exitTime, std::vector<Condition> conditions, float duration) {
  Transition t = Go(std::move(to), std::move(conditions), duration);
  t.hasExitTime = true;
  t.exitTime = exitTime;
  return t;
}

std::string AnimationGraph::Validate() const {
  std::unordered_set<std::string> names;
  for (const auto& p : params)
    if (!names.insert(p.name).second) return "parameter \"" + p.name + "\" defined twice";
  auto checkConds = [&](const Transition& t, const std::string& where) -> std::string {
    for (const auto& c : t.conditions)
      if (!names.count(c.param))
        return where + ": transition to \"" + t.to + "\" tests unknown parameter \"" + c.param +
               "\"";
    return {};
  };
  for (const auto& l : layers) {
    if (l.states.empty()) return "layer \"" + l.name + "\" has no state";
    // Names are unique per layer only. All are gathered before any transition is checked, so a
    // state may lead to one defined after it.
    std::unordered_set<std::string> states;
    for (const auto& s : l.states) {
      if (!states.insert(s.name).second)
        return "layer \"" + l.name + "\" has two states \"" + s.name + "\"";
      if (s.length <= 0) return "state \"" + s.name + "\" has no length";
    }
    auto checkTo = [&](const Transition& t, const std::string& where) -> std::string {
      if (!states.count(t.to)) return where + ": transition to unknown state \"" + t.to + "\"";
      return checkConds(t, where);
    };
    for (const auto& t : l.anyState)
      if (auto e = checkTo(t, "layer \"" + l.name + "\" any state"); !e.empty()) return e;
    for (const auto& s : l.states) {
      for (const auto& t : s.transitions)
        if (auto e = checkTo(t, "state \"" + s.name + "\""); !e.empty()) return e;
      // Curves write to parameters, so they share the graph-wide name set.
      for (const auto& c : s.curves)
        if (!names.count(c.param))
          return "state \"" + s.name + "\" curve drives unknown parameter \"" + c.param + "\"";
    }
  }
  return {};
}

}  // namespace isl
