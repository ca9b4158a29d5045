/*
 * Kill and Revive switch the state at once and set only the wanted tilt; Update then turns the
 * node towards it over the following frames. The two can therefore disagree for a while: a target
 * is in play as soon as it starts to rise, and out of play as soon as it starts to fall.
 * TakeDamage works on that state, and for a boss also on the actual tilt.
 */
#include "player/TargetHealth.hpp"

#include <cmath>

#include "platform/app/Application.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

void TargetHealth::Start() {
  targetRotation = node().localEulerAngles();
  targetRotation.x = kDownAngle;
  // Targets wait lying down until a switch raises them.
  node().set_localEulerAngles(targetRotation);
  if (boss) {
    healthBar = node().Find("Health/Bar");
    if (SceneNode* bar = healthBar.get()) {
      // The full width is kept because UpdateBar scales from it and overwrites the node's own
      // value.
      originalBarScale = bar->localScale().x;
      if (SceneNode* holder = bar->parent()) holder->SetActive(false);
    }
  }
  dead = true;
  health_ = totalHealth;
  ready_ = true;
}

void TargetHealth::Update() {
  // Each frame covers a share of the remaining angle, so the turn slows towards its end: a 0.02 s
  // frame covers a fifth.
  float t = 10 * app().time().deltaTime();
  node().set_localRotation(Slerp(node().localRotation(), Quat::Euler(targetRotation), t));
}

bool TargetHealth::IsUpright() const {
  // The difference wraps around, so a tilt of 359.5 degrees is half a degree from upright.
  return std::fabs(DeltaAngle(node().localEulerAngles().x, 0)) < kUprightTolerance;
}

void TargetHealth::TakeDamage(Vec3 location, Vec3 direction, float damage) {
  (void)location;
  (void)direction;
  // A target lying down is out of play.
  if (dead) return;
  if (!boss) {
    Kill();
    return;
  }
  health_ -= damage;
  UpdateBar();
  // Still rising: the hit counts, the fall waits for a hit while it stands.
  if (health_ <= 0 && IsUpright()) Kill();
}

void TargetHealth::Kill() {
  if (SceneNode* bar = healthBar.get())
    if (SceneNode* holder = bar->parent()) holder->SetActive(false);
  dead = true;
  targetRotation.x = kDownAngle;
  if (toggleSound) PlayClipAtPoint(app(), toggleSound, node().position());
}

void TargetHealth::Revive() {
  if (!ready_) Start();
  if (boss) {
    health_ = totalHealth;
    if (SceneNode* bar = healthBar.get())
      if (SceneNode* holder = bar->parent()) holder->SetActive(true);
    UpdateBar();
  }
  dead = false;
  targetRotation.x = 0;
  if (toggleSound) PlayClipAtPoint(app(), toggleSound, node().position());
}

void TargetHealth::UpdateBar() {
  SceneNode* bar = healthBar.get();
  if (!bar) return;
  Vec3 s = bar->localScale();
  // Health below zero counts as zero, so the bar never turns negative; 20 of 80 gives a quarter of
  // the width.
  float f = totalHealth > 0 ? std::fmax(health_, 0.0f) / totalHealth : 0;
  s.x = originalBarScale * f;
  bar->set_localScale(s);
}

}  // namespace isl
