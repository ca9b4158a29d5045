// Small helpers shared by the animation tests: a character with a graph, and a
// behaviour that records the operations animation events call.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimationDriver.hpp"
#include "platform/animation/AnimationGraph.hpp"
#include "platform/animation/Skeleton.hpp"
#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Scene.hpp"
#include "support/TestApp.hpp"

namespace isl::test {

/// Counts the named operations it is asked to define, and the IK passes it gets.
class EventRecorder final : public Behaviour {
 public:
  explicit EventRecorder(std::vector<std::string> ops) : ops_(std::move(ops)) {}
  void Awake() override {
    for (const auto& op : ops_)
      DefineOperation(op, [this, op](const OpArg& a) {
        ++calls[op];
        if (std::holds_alternative<int>(a)) intArgs[op].push_back(std::get<int>(a));
        log.push_back(op);
      });
  }
  void OnAnimatorIK(int layer) override {
    ikLayers.push_back(layer);
    if (onIK) onIK(layer);
  }
  std::map<std::string, int> calls;
  std::map<std::string, std::vector<int>> intArgs;
  std::vector<std::string> log;
  std::vector<int> ikLayers;
  std::function<void(int)> onIK;

 private:
  std::vector<std::string> ops_;
};

struct Character {
  SceneNode* node = nullptr;
  AnimationDriver* driver = nullptr;
  EventRecorder* recorder = nullptr;
};

/// Builds one character at the origin facing +z; `skeleton` adds the humanoid bones.
inline Character MakeCharacter(Scene& s, std::shared_ptr<const AnimationGraph> graph,
                               std::vector<std::string> ops = {}, bool skeleton = false) {
  Character c;
  c.node = &s.CreateNode("Character");
  if (skeleton) Skeleton::Build(*c.node);
  c.driver = &c.node->AddComponent<AnimationDriver>(std::move(graph));
  c.recorder = &c.node->AddComponent<EventRecorder>(std::move(ops));
  return c;
}

}  // namespace isl::test
