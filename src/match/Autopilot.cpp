#include "match/Autopilot.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "match/AutopilotInput.hpp"
#include "match/GameController.hpp"
#include "plane/PlaneJumpSystem.hpp"
#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "player/CharacterProbes.hpp"
#include "player/ControlNames.hpp"
#include "player/PlayerHealthManager.hpp"
#include "profile/NameSetupUI.hpp"
#include "profile/SavePlayerData.hpp"
#include "zone/Zone.hpp"

namespace isl {

void Autopilot::Start() {
  in_ = &app().System<AutopilotInput>();
}

void Autopilot::OnDestroy() {
  // Nothing stays held into the next scene.
  if (in_) in_->ReleaseAll();
}

void Autopilot::Update() {
  if (!in_) return;
  ++frames_;
  sceneTime_ += app().time().deltaTime();
  const std::string& scene = node().scene().name();
  if (scene == "lobby") {
    Lobby();
  } else if (scene == "level1") {
    matchTime_ = sceneTime_;
    if (!game_) game_ = app().FindObjectOfType<GameController>();
    if (!drop_) drop_ = app().FindObjectOfType<PlaneJumpSystem>();
    GameController* gc = game_.get();
    if (gc && (gc->winDetected() || gc->lossDetected())) {
      in_->ReleaseAll();
      // The result panel tells the player how it went.
      bool shown = (gc->levelFinished && gc->levelFinished->activeInHierarchy()) ||
                   (gc->levelLose && gc->levelLose->activeInHierarchy());
      if (resultSeen_ < 0) resultSeen_ = sceneTime_;
      // A panel that never shows (a scene without one) still ends the run.
      if (shown || sceneTime_ - resultSeen_ > 10) Finish(gc->winDetected());
      return;
    }
    if (drop_ && !drop_->hasLanded())
      Drop();
    else
      Play();
  }
  // The startup scene: its intro cannot be skipped; the autopilot watches it.
}

// Clicks the centre of a shown UI node; false when it is not shown.
bool Autopilot::ClickNode(SceneNode* n) {
  if (!n || !n->activeInHierarchy() || in_->clicking()) return false;
  auto* rt = n->GetComponent<RectTransform>();
  if (!rt) return false;
  in_->Click(rt->localToScreen() * rt->rect().center());
  return true;
}

void Autopilot::Lobby() {
  // The first run asks for a name: click the field, type, confirm.
  for (NameSetupUI* prompt : app().FindObjectsOfType<NameSetupUI>()) {
    if (!prompt->panel || !prompt->panel->activeInHierarchy()) continue;
    InputField* field = prompt->nameInput.get();
    if (!field) continue;
    if (!field->isFocused()) {
      ClickNode(&field->node());
    } else if (!nameTyped_) {
      char name[24];
      std::snprintf(name, sizeof name, "Pilot%03d", in_->random().Range(0, 999));
      in_->Type(name);
      nameTyped_ = true;
    } else {
      in_->Stroke("Return");
      nameTyped_ = false;
    }
    return;
  }
  if (sceneTime_ >= nextPlayPress_) {
    in_->Tap(controls::kPlay);
    nextPlayPress_ = sceneTime_ + 2;
  }
}

void Autopilot::Drop() {
  PlaneJumpSystem& drop = *drop_;
  if (!drop.hasJumped()) {
    // The countdown label, as the player reads it ("MM:SS").
    int shown = -1;
    if (Text* t = drop.autoJumpText.get()) {
      int m = 0, s = 0;
      if (std::sscanf(t->text.c_str(), "%d:%d", &m, &s) == 2) shown = m * 60 + s;
    }
    // The plane's course, as the map shows it crossing the island.
    if (SceneNode* plane = drop.planeRoot.get()) {
      Vec3 p = plane->position();
      float dt = app().time().deltaTime();
      if (planeSeen_ && jumpAt_ < 0 && shown > 1 && dt > 0)
        PlanJump(p, (p - lastPlanePos_) * (1.0f / dt), shown);
      lastPlanePos_ = p;
      planeSeen_ = true;
    }
    if (jumpAtSecond_ < 0 && shown > 0) {
      // Without a plan, some part of the countdown.
      jumpAtSecond_ = in_->random().Range(1, std::max(1, shown - 1));
      // Mostly lets the parachute open by itself, as low as it goes, to be
      // on the ground (and armed) before those around.
      openByHand_ = in_->random().Value() < 0.2f;
      openHeight_ = in_->random().Range(13.0f, 20.0f);
    }
    bool due = jumpAt_ >= 0 ? sceneTime_ >= jumpAt_ : (shown >= 0 && shown <= jumpAtSecond_);
    if (!jumpPressed_ && due) jumpPressed_ = ClickNode(drop.jumpButton.get());
    return;
  }
  fallTime_ += app().time().deltaTime();
  // Opens by hand as the ground comes near (a person sees it), or lets it
  // open by itself.
  SceneNode* body = drop.player.get();
  if (!openByHand_ || drop.parachuteOpened() || !body) return;
  RaycastHit hit;
  Vec3 from = body->position() + Vec3{0, 0.5f, 0};
  if (app().System<PhysicsWorld>().Raycast(from, Vec3{0, -1, 0}, hit, openHeight_,
                                           probes::kScenery))
    ClickNode(drop.openParachuteButton.get());
}

// The body falls straight down, so the best moment is where the course
// passes over the most buildings (loot), inside the next circle if it can.
JumpPlan Autopilot::PlanLanding(Vec3 plane, Vec3 velocity, float secondsLeft,
                                const std::vector<MapPlace>& houses,
                                const std::vector<MapPlace>& towns, Vec3 nextCentre,
                                float nextRadius) {
  JumpPlan plan;
  if (velocity.SqrLength() < 1) return plan;
  float best = 0;
  for (float t = 0.5f; t < secondsLeft - 0.5f; t += 0.25f) {
    Vec3 land = plane + velocity * t;
    float score = 0;
    for (const MapPlace& h : houses) {
      float d = std::hypot(h.at.x - land.x, h.at.z - land.z);
      if (d < 45) score += 1 - d / 60;
    }
    // A town's streets: the more so nearer its square.
    for (const MapPlace& town : towns)
      if (float d = std::hypot(town.at.x - land.x, town.at.z - land.z); d < town.radius)
        score += 2 - d / town.radius;
    if (nextRadius > 0) {
      float out = std::hypot(land.x - nextCentre.x, land.z - nextCentre.z) - nextRadius * 0.8f;
      if (out > 0) score -= out * 0.05f;
    }
    if (score > best) {
      best = score;
      plan = {t, score};
    }
  }
  return plan;
}

void Autopilot::PlanJump(Vec3 plane, Vec3 velocity, int secondsLeft) {
  if (!zone_) zone_ = app().FindObjectOfType<Zone>();
  Zone* z = zone_.get();
  JumpPlan plan =
      PlanLanding(plane, velocity, float(secondsLeft), mapHouses, mapTowns,
                  z ? z->NextSafeZone.Position : Vec3{}, z ? z->NextSafeZone.Radius : 0.0f);
  if (plan.after < 0) return;
  // A person's timing is a little off.
  jumpAt_ = sceneTime_ + plan.after + in_->random().Range(-0.2f, 0.2f);
  char line[120];
  std::snprintf(line, sizeof line, "autopilot: jumps in %.1f s, over loot worth %.1f", plan.after,
                plan.score);
  Log::Message(line);
}

void Autopilot::Finish(bool won) {
  if (finished_) return;
  finished_ = true;
  int coins = 0, rank = 0;
  if (SavePlayerData* d = app().FindObjectOfType<SavePlayerData>(true)) {
    coins = d->coin;
    rank = d->rank;
  }
  int kills = game_ ? game_->kills() : 0;
  char line[200];
  std::snprintf(line, sizeof line,
                "autopilot: result %s, kills %d, coins %d, rank %d, game %.1f s, wall %.2f s",
                won ? "won" : "lost", kills, coins, rank, matchTime_, in_->wallSeconds());
  summary_ = line;
  Log::Message(summary_);
  app().Quit();
}

}  // namespace isl
