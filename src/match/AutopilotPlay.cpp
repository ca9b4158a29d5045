// The autopilot on foot: what it sees, what it wants next, and the controls
// it works to get there.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "loot/AidKit.hpp"
#include "loot/PickableAmmo.hpp"
#include "loot/PickableItem.hpp"
#include "match/Autopilot.hpp"
#include "match/AutopilotInput.hpp"
#include "match/GameController.hpp"
#include "plane/PlaneJumpSystem.hpp"
#include "platform/app/Application.hpp"
#include "platform/navigation/NavigationWorld.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/render/Camera.hpp"
#include "platform/ui/Text.hpp"
#include "player/ControlNames.hpp"
#include "player/InteractiveWeapon.hpp"
#include "player/PlayerHealthManager.hpp"
#include "player/ShootBehaviour.hpp"
#include "zone/Zone.hpp"

namespace isl {

namespace {
constexpr float kEyeHeight = 1.6f;
constexpr float kChestHeight = 1.2f;
constexpr float kPickReach = 1.4f;

float YawOf(Vec3 d) {
  return std::atan2(d.x, d.z) * kRad2Deg;
}
float PitchOf(Vec3 d) {
  return std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kRad2Deg;
}
float Flat(Vec3 a, Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}
bool Within(const SceneNode& n, const SceneNode& root) {
  return &n == &root || n.IsChildOf(root);
}
}  // namespace

Vec3 Autopilot::Eye() const {
  return player_->position() + Vec3{0, kEyeHeight, 0};
}

bool Autopilot::InClearSight(SceneNode& n, Vec3 point) const {
  Vec3 eye = Eye();
  Vec3 d = point - eye;
  float dist = d.Length();
  if (dist < 1e-3f) return true;
  Vec3 dir = d * (1.0f / dist);
  // From just outside the player's own body.
  Vec3 from = eye + dir * 0.6f;
  RaycastHit hit;
  if (!app().System<PhysicsWorld>().Raycast(from, dir, hit, dist - 0.6f)) return true;
  return hit.node && Within(*hit.node, n);
}

void Autopilot::ReadHud() {
  if (PlayerHealthManager* h = health_.get()) {
    hp_ = h->Health;
    kits_ = h->Aidkits();
  }
  armed_ = false;
  mag_ = reserve_ = 0;
  if (ShootBehaviour* s = shoot_.get())
    if (InteractiveWeapon* w = s->weaponInHand(); w && s->getWeaponId() >= 1) {
      armed_ = true;
      mag_ = w->getMag();
      reserve_ = w->getBullet();
    }
  // The live-bot counter: when it drops while it fires on a bot, that bot fell.
  if (GameController* gc = game_.get())
    if (Text* t = gc->EnemyCounter.get()) {
      int n = std::atoi(t->text.c_str());
      if (liveBots_ >= 0 && n < liveBots_ && target_ && matchTime_ - targetSeenAt_ < 1.5f) {
        downed_.push_back({target_.get(), matchTime_});
        target_ = nullptr;
      }
      liveBots_ = n;
    }
}

void Autopilot::Play() {
  if (!player_) {
    player_ = app().FindWithTag("Player");
    // The view the player sees: the orbit camera's rig, which the main
    // camera rides once landed.
    camera_ = node().scene().FindPath("Orbit Camera");
    health_ = app().FindObjectOfType<PlayerHealthManager>();
    shoot_ = app().FindObjectOfType<ShootBehaviour>();
  }
  if (!player_ || !camera_ || !player_->activeInHierarchy()) return;
  lastHp_ = hp_;
  ReadHud();
  if (hp_ <= 0) return;

  if (matchTime_ >= nextScan_) {
    LookForBots();
    nextScan_ = matchTime_ + 0.2f;
  }
  if (matchTime_ >= nextLootScan_) {
    LookForLoot();
    nextLootScan_ = matchTime_ + 0.5f;
  }

  // Reload by hand when the magazine is out and the reserve holds more.
  if (armed_ && mag_ == 0 && reserve_ > 0 && matchTime_ >= nextReload_) {
    in_->Tap(controls::kReload);
    nextReload_ = matchTime_ + 3;
  }

  SceneNode* bot = target_.get();
  if (bot && armed_ && (mag_ > 0 || reserve_ > 0) && matchTime_ - targetSeenAt_ < 2) {
    Fight(*bot);
    return;
  }
  in_->SetHeld(controls::kAim, false);
  in_->SetHeld(controls::kFire, false);

  // Heal when hurt and nobody is in sight.
  if (kits_ > 0 && hp_ <= PlayerHealthManager::kHealBelow && matchTime_ >= nextHeal_) {
    in_->Tap(controls::kAidkit);
    nextHeal_ = matchTime_ + 4;
  }

  // A look around now and then, as a person checks their back, and at once
  // when hit by someone out of view.
  bool mustMove = false;
  Vec3 zoneGoal = ZoneGoal(mustMove);
  bool hit = hp_ < lastHp_ - 0.5f && !mustMove;  // the zone's damage is no one to look for
  if (matchTime_ >= nextLookAround_ || (hit && matchTime_ >= lookAroundUntil_)) {
    lookAroundUntil_ = matchTime_ + 1;
    nextLookAround_ = matchTime_ + lookAroundEvery;
  }
  if (matchTime_ < lookAroundUntil_) {
    StopWalking();
    in_->SetAxis(controls::kMouseX, 1);
    in_->SetAxis(controls::kMouseY, 0);
    return;
  }

  if (mustMove) {
    WalkTo(zoneGoal, true);
    return;
  }
  if (SceneNode* loot = lootGoal_.get(); loot && loot->activeInHierarchy()) {
    Vec3 at = loot->position();
    if (Flat(player_->position(), at) < kPickReach) {
      StopWalking();
      // Take from the pick-up list; give up on one that will not come.
      if (matchTime_ >= nextPick_) {
        in_->Tap(controls::kPick);
        nextPick_ = matchTime_ + 0.5f;
      }
      if (matchTime_ - lootGoalSince_ > 25) {
        lootGivenUp_.push_back(loot);
        lootGoal_ = nullptr;
      }
      return;
    }
    if (matchTime_ - lootGoalSince_ > 25) {
      lootGivenUp_.push_back(loot);
      lootGoal_ = nullptr;
    } else {
      WalkTo(at, Flat(player_->position(), at) > 12);
      return;
    }
  }
  // Roam inside the zone's next circle.
  if (!hasWanderGoal_ || Flat(player_->position(), wanderGoal_) < 3) {
    Zone* zone = zone_.get();
    Vec3 c = zone ? zone->NextSafeZone.Position : player_->position();
    float r = zone ? zone->NextSafeZone.Radius * 0.6f : 30;
    Vec2 p = in_->random().InsideUnitCircle() * std::min(r, 80.0f);
    Vec3 near = player_->position() * 0.5f + c * 0.5f;
    wanderGoal_ = Vec3{near.x + p.x, 0, near.z + p.y};
    hasWanderGoal_ = true;
  }
  WalkTo(wanderGoal_, false);
}

// Where the zone sends it: inside the current circle always; inside the next
// one once that is being shrunk to.
Vec3 Autopilot::ZoneGoal(bool& mustMove) {
  mustMove = false;
  if (!zone_) zone_ = app().FindObjectOfType<Zone>();
  Zone* zone = zone_.get();
  if (!zone || zone->CurrentSafeZone.Radius <= 0) return {};
  Vec3 me = player_->position();
  const ZoneCircleBase& now = zone->CurrentSafeZone;
  const ZoneCircleBase& next = zone->NextSafeZone;
  float margin = 6;
  if (Flat(me, now.Position) > now.Radius - margin ||
      (zone->IsShrinking() && next.Radius > 0 && Flat(me, next.Position) > next.Radius - margin)) {
    mustMove = true;
    return next.Radius > 0 ? next.Position : now.Position;
  }
  return {};
}

void Autopilot::LookForBots() {
  Vec3 eye = Eye();
  Vec3 fwd = camera_->forward();
  float cosView = std::cos(viewHalfAngle / kRad2Deg);
  SceneNode* best = nullptr;
  float bestDist = sightRange;
  std::erase_if(downed_, [&](const DownedBot& d) { return matchTime_ - d.at > 15; });
  for (SceneNode* bot : app().FindAllWithTag("Enemy")) {
    if (!bot->activeInHierarchy()) continue;
    if (std::any_of(downed_.begin(), downed_.end(),
                    [&](const DownedBot& d) { return d.bot == bot; }))
      continue;
    Vec3 chest = bot->position() + Vec3{0, kChestHeight, 0};
    Vec3 d = chest - eye;
    float dist = d.Length();
    if (dist > bestDist || dist < 0.5f) continue;
    // The one it fights stays in view while it turns; others must be in front.
    bool current = bot == target_.get();
    if (!current && Dot(d * (1.0f / dist), fwd) < cosView) continue;
    if (!InClearSight(*bot, chest)) continue;
    best = bot;
    bestDist = dist;
  }
  if (best) {
    if (best != target_.get()) fireHeld_ = 0;
    target_ = best;
    targetSeenAt_ = matchTime_;
  }
}

bool Autopilot::NeedsLoot(SceneNode& n) const {
  if (PickableAmmo* a = n.GetComponent<PickableAmmo>()) {
    if (a->ground()) return false;
    // Ammunition for the weapon in hand, or any before it has one.
    if (!armed_) return true;
    ShootBehaviour* s = shoot_.get();
    return s && a->bulletType == s->getCurrentBulletType() && reserve_ < 120;
  }
  if (AidKit* k = n.GetComponent<AidKit>())
    return !k->ground() && kits_ < PlayerHealthManager::kMaxAidkits;
  if (PickableItem* p = n.GetComponent<PickableItem>()) return !p->ground();
  if (InteractiveWeapon* w = n.GetComponent<InteractiveWeapon>()) {
    ShootBehaviour* s = shoot_.get();
    if (!s || w->node().IsChildOf(*player_)) return false;
    // Bare hands take any weapon.
    return !armed_;
  }
  return false;
}

void Autopilot::LookForLoot() {
  Vec3 eye = Eye();
  Vec3 fwd = camera_->forward();
  float cosView = std::cos(viewHalfAngle / kRad2Deg);
  auto consider = [&](SceneNode& n) {
    if (!n.activeInHierarchy()) return;
    if (std::find(lootGivenUp_.begin(), lootGivenUp_.end(), &n) != lootGivenUp_.end()) return;
    if (std::any_of(lootSeen_.begin(), lootSeen_.end(),
                    [&](const Ref<SceneNode>& r) { return r.get() == &n; }))
      return;
    Vec3 at = n.position() + Vec3{0, 0.3f, 0};
    Vec3 d = at - eye;
    float dist = d.Length();
    if (dist > sightRange * 0.6f) return;
    if (dist > 3 && Dot(d * (1.0f / dist), fwd) < cosView) return;
    if (!InClearSight(n, at)) return;
    lootSeen_.push_back(&n);
  };
  for (PickableAmmo* a : app().FindObjectsOfType<PickableAmmo>()) consider(a->node());
  for (AidKit* k : app().FindObjectsOfType<AidKit>()) consider(k->node());
  for (PickableItem* p : app().FindObjectsOfType<PickableItem>()) consider(p->node());
  for (InteractiveWeapon* w : app().FindObjectsOfType<InteractiveWeapon>())
    if (!w->node().IsChildOf(*player_)) consider(w->node());

  std::erase_if(lootSeen_, [](const Ref<SceneNode>& r) { return !r || !r->activeInHierarchy(); });
  // The nearest it still needs.
  SceneNode* best = nullptr;
  float bestDist = 1e9f;
  for (auto& r : lootSeen_) {
    if (!NeedsLoot(*r)) continue;
    float dist = Flat(player_->position(), r->position());
    if (dist < bestDist) {
      best = r.get();
      bestDist = dist;
    }
  }
  if (best != lootGoal_.get()) {
    lootGoal_ = best;
    lootGoalSince_ = matchTime_;
  }
}

void Autopilot::TurnCamera(Vec3 at, float gain) {
  Vec3 d = at - camera_->position();
  Vec3 f = camera_->forward();
  float yawErr = DeltaAngle(YawOf(f), YawOf(d));
  float pitchErr = PitchOf(d) - PitchOf(f);
  in_->SetAxis(controls::kMouseX, std::clamp(yawErr * gain, -1.0f, 1.0f));
  in_->SetAxis(controls::kMouseY, std::clamp(pitchErr * gain, -1.0f, 1.0f));
}

void Autopilot::Fight(SceneNode& bot) {
  StopWalking();
  Vec3 chest = bot.position() + Vec3{0, kChestHeight, 0};
  in_->SetHeld(controls::kAim, true);
  TurnCamera(chest, 0.08f);
  Vec3 d = chest - camera_->position();
  Vec3 f = camera_->forward();
  float err = std::fabs(DeltaAngle(YawOf(f), YawOf(d))) + std::fabs(PitchOf(d) - PitchOf(f));
  // Fires in bursts while the sights are on, as a person taps.
  bool onTarget = err < 2.5f + 40.0f / std::max(d.Length(), 1.0f);
  fireHeld_ += app().time().deltaTime();
  bool burst = std::fmod(fireHeld_, 0.9f) < 0.6f;
  in_->SetHeld(controls::kFire, onTarget && burst && mag_ > 0);
}

void Autopilot::StopWalking() {
  in_->SetAxis(controls::kVertical, 0);
  in_->SetAxis(controls::kHorizontal, 0);
  in_->SetHeld(controls::kSprint, false);
}

void Autopilot::WalkTo(Vec3 goal, bool sprint) {
  Vec3 me = player_->position();
  // A route on the navigation mesh, planned again now and then.
  if (Flat(goal, routeGoal_) > 2 || matchTime_ - routeAt_ > 3 || routeNext_ >= route_.size()) {
    NavMeshPath path;
    route_.clear();
    routeNext_ = 0;
    NavigationWorld& nav = app().System<NavigationWorld>();
    if (nav.hasNavMesh() && nav.CalculatePath(me, goal, NavAreas::kAllAreas, path, 4) &&
        path.status != NavMeshPathStatus::PathInvalid)
      route_ = path.corners;
    if (route_.empty()) route_.push_back(goal);
    routeGoal_ = goal;
    routeAt_ = matchTime_;
  }
  while (routeNext_ + 1 < route_.size() && Flat(me, route_[routeNext_]) < 1.2f) ++routeNext_;
  Vec3 corner = route_[routeNext_];
  Vec3 d = corner - me;
  Vec3 f = camera_->forward();
  float yawErr = DeltaAngle(YawOf(f), YawOf(d));
  in_->SetAxis(controls::kMouseX, std::clamp(yawErr * 0.05f, -1.0f, 1.0f));
  // Keeps the view a little below the horizon, where loot lies.
  in_->SetAxis(controls::kMouseY, std::clamp((-8 - PitchOf(f)) * 0.05f, -1.0f, 1.0f));
  float ahead = std::cos(yawErr / kRad2Deg);
  float side = std::sin(yawErr / kRad2Deg);
  in_->SetAxis(controls::kVertical, std::clamp(ahead * 1.5f, -1.0f, 1.0f));
  in_->SetAxis(controls::kHorizontal, std::clamp(side * 1.5f, -1.0f, 1.0f));
  in_->SetHeld(controls::kSprint, sprint && std::fabs(yawErr) < 30);

  // Stuck against something: hop, and choose another way.
  if (matchTime_ - lastPosAt_ > 2) {
    if (Flat(me, lastPos_) < 0.6f) {
      in_->Tap(controls::kJump);
      hasWanderGoal_ = false;
      routeAt_ = -100;
    }
    lastPos_ = me;
    lastPosAt_ = matchTime_;
  }
}

}  // namespace isl
