// A switch pad of the training course. Stepping on it raises its stage's
// minions (the boss stays down); once every minion is down the boss rises;
// once the boss is down the switch's next stage appears. The first switch
// can start the time trial, the last one ends it.
#pragma once

#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {

class SceneNode;
class TargetHealth;
class TimeTrialManager;

class InteractiveSwitch : public Behaviour {
 public:
  ISL_CLONEABLE(InteractiveSwitch)
  void RemapRefs(const CloneMap& m) override {
    Behaviour::RemapRefs(m);
    for (Ref<TargetHealth>& t : targets) m.Remap(t);
    m.Remap(nextStage, player, boss, timer);
  }

  enum class State { DISABLED = 0, MINIONS = 1, BOSS = 2, END = 3 };

  /// The stage's targets; the one flagged boss rises last.
  std::vector<Ref<TargetHealth>> targets;
  bool startVisible = false;
  /// Shown once this stage is cleared (or, for the last switch, once reached).
  Ref<InteractiveSwitch> nextStage;
  /// This switch ends the course.
  bool levelEnd = false;
  /// This switch starts the clock.
  bool timeTrial = false;
  AudioClipPtr activateSound;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;

  /// Arms the stage (MINIONS) or disarms it, and shows or hides the pad.
  void ToggleState(bool active, bool visible);

  State currentState() const { return currentState_; }
  bool visible() const { return visible_; }

 private:
  bool IsPlayer(const Collider& c) const;

  Ref<SceneNode> player;
  Ref<TargetHealth> boss;
  int minionsDead = 0;
  State currentState_ = State::DISABLED;
  Ref<TimeTrialManager> timer;
  bool visible_ = false;
};

}  // namespace isl
