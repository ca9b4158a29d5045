/*
 * Runs one stage of the course as a state machine fed by trigger contacts and per-frame polling.
 * Contact with a visible pad either ends the course or raises the non-boss targets, after which
 * Update counts the fallen ones, raises the boss and waits for it to fall. A cleared stage hands
 * over by calling ToggleState on nextStage.
 */
#include "player/InteractiveSwitch.hpp"

#include "platform/app/Application.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/SceneNode.hpp"
#include "player/TargetHealth.hpp"
#include "player/TimeTrialManager.hpp"

namespace isl {

void InteractiveSwitch::ToggleState(bool active, bool visible) {
  // Armed and visible are independent: a running stage is armed with its pad hidden, while a pad
  // waiting to be stepped on is visible but disarmed.
  currentState_ = active ? State::MINIONS : State::DISABLED;
  visible_ = visible;
  if (BoxCollider* box = node().GetComponent<BoxCollider>()) box->set_enabled(visible);
  if (MeshRenderer* mesh = node().GetComponent<MeshRenderer>()) mesh->set_enabled(visible);
}

void InteractiveSwitch::Start() {
  player = app().FindWithTag("Player");
  ToggleState(false, startVisible);
  if (!timer)
    if (SceneNode* t = app().Find("Timer")) timer = t->GetComponent<TimeTrialManager>();
  if (!timer) timer = app().FindObjectOfType<TimeTrialManager>(true);
  // Must follow ToggleState, which would overwrite END with DISABLED.
  currentState_ = levelEnd ? State::END : State::DISABLED;
}

bool InteractiveSwitch::IsPlayer(const Collider& c) const {
  SceneNode* p = player.get();
  return p && c.BelongsTo(*p);
}

void InteractiveSwitch::OnTriggerEnter(Collider& other) {
  // Starting a stage hides its pad, so walking through it again cannot restart the fight.
  if (!visible_ || !IsPlayer(other)) return;
  TimeTrialManager* clock = timer.get();
  if (levelEnd) {
    if (clock) clock->EndTimer();
    ToggleState(false, false);
    if (InteractiveSwitch* next = nextStage.get()) next->ToggleState(false, true);
  } else {
    if (timeTrial && clock && !clock->IsRunning()) clock->StartTimer();
    ToggleState(true, false);
    minionsDead = 0;
    boss = nullptr;
    for (const Ref<TargetHealth>& ref : targets) {
      TargetHealth* t = ref.get();
      if (!t) continue;
      if (t->boss) {
        boss = t;
        t->Kill();
      } else {
        t->Revive();
      }
    }
    if (!boss) Log::Warning("Switch \"" + node().name() + "\": its stage has no boss target");
  }
  if (activateSound) PlayClipAtPoint(app(), activateSound, node().position() + Vec3{0, 1, 0});
}

void InteractiveSwitch::Update() {
  if (currentState_ == State::MINIONS) {
    minionsDead = 0;
    int alive = 0;
    for (const Ref<TargetHealth>& ref : targets) {
      TargetHealth* t = ref.get();
      if (!t) continue;
      ++alive;
      if (!t->boss && t->IsDead()) ++minionsDead;
    }
    // The boss is left out of the count. Four minions and a boss give alive = 5 and needed = 4.
    // With no boss and no targets, 0 equals 0 and the stage clears on the next update.
    int needed = boss ? alive - 1 : alive;
    if (minionsDead == needed) {
      if (TargetHealth* b = boss.get()) {
        b->Revive();
        currentState_ = State::BOSS;
      } else {
        // Nothing left to raise: the stage is cleared with its minions.
        ToggleState(false, false);
        if (InteractiveSwitch* next = nextStage.get()) next->ToggleState(false, true);
      }
    }
  } else if (currentState_ == State::BOSS) {
    TargetHealth* b = boss.get();
    // A boss that no longer exists counts as beaten, so the stage cannot wait for it forever.
    if (!b || b->IsDead()) {
      ToggleState(false, false);
      if (InteractiveSwitch* next = nextStage.get()) next->ToggleState(false, true);
    }
  }
}

}  // namespace isl
