// The autopilot on foot: what it reads off the HUD, what it wants next, and
// which controls it works to get there.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include "platform/core/Log.hpp"

#include "match/Autopilot.hpp"
#include "match/AutopilotInput.hpp"
#include "match/GameController.hpp"
#include "platform/app/Application.hpp"
#include "platform/ui/Text.hpp"
#include "player/ControlNames.hpp"
#include "player/DamageIndicator.hpp"
#include "player/InteractiveWeapon.hpp"
#include "player/PlayerHealthManager.hpp"
#include "player/ShootBehaviour.hpp"
#include "zone/Zone.hpp"

namespace isl {

namespace {
constexpr float kPickReach = 1.4f;

float Flat(Vec3 a, Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}
}  // namespace

void Autopilot::ReadHud() {
  if (PlayerHealthManager* h = health_.get()) {
    hp_ = h->Health;
    armour_ = h->ExtraHelth;
    kits_ = h->Aidkits();
  }
  armed_ = false;
  mag_ = reserve_ = 0;
  weaponRank_ = longRank_ = 0;
  if (ShootBehaviour* s = shoot_.get()) {
    if (InteractiveWeapon* w = s->weaponInHand(); w && s->getWeaponId() >= 1) {
      armed_ = true;
      mag_ = w->getMag();
      // The reserve and the matching pool the HUD's ammunition row shows,
      // which refills the reserve once it runs dry.
      reserve_ = w->getBullet();
      if (PlayerHealthManager* h = health_.get()) reserve_ += h->Pool(w->bulletType);
      weaponRank_ = Rank(*w);
    }
    if (InteractiveWeapon* l = s->weapon(2)) longRank_ = Rank(*l);
  }
  // The live-bot counter: when it drops while it fires on a bot, that bot fell.
  if (GameController* gc = game_.get())
    if (Text* t = gc->EnemyCounter.get()) {
      int n = std::atoi(t->text.c_str());
      if (liveBots_ >= 0 && n < liveBots_ && target_ && matchTime_ - targetSeenAt_ < 1.5f) {
        downed_.push_back({target_.get(), matchTime_});
        target_ = nullptr;
      }
      // One fewer: the marker moves on to the next nearest.
      if (liveBots_ >= 0 && n < liveBots_) {
        hasHuntGoal_ = false;
        lastKillAt_ = matchTime_;
      }
      liveBots_ = n;
    }
  // The HUD's warning of a bot close by.
  if (!warning_) warning_ = app().Find("EnemyWarning");
  warned_ = warning_ && warning_->activeInHierarchy();
}

// Reloads when it is quiet and switches to the better weapon it carries, as
// a person does between fights.
void Autopilot::ManageWeapons() {
  ShootBehaviour* s = shoot_.get();
  if (!s) return;
  bool quiet = matchTime_ - targetSeenAt_ > 3;
  if (InteractiveWeapon* w = s->weaponInHand();
      armed_ && w && w->getBullet() > 0 && matchTime_ >= nextReload_) {
    if (mag_ == 0 || (quiet && mag_ < w->getFullMag() / 2)) {
      in_->Tap(controls::kReload);
      nextReload_ = matchTime_ + 3;
    }
  }
  if (matchTime_ < nextChange_) return;
  auto worth = [&](int slot) {
    InteractiveWeapon* w = s->weapon(slot);
    PlayerHealthManager* h = health_.get();
    if (!w || w->getMag() + w->getBullet() + (h ? h->Pool(w->bulletType) : 0) <= 0) return 0;
    return Rank(*w);
  };
  int here = armed_ ? worth(s->getWeaponId()) : 0;
  int best = std::max(worth(1), worth(2));
  if (best > here) {
    in_->Tap(controls::kChange);
    nextChange_ = matchTime_ + 0.8f;
  }
}

bool Autopilot::InsideNext(Vec3 p, float margin) const {
  const Zone* z = zone_.get();
  if (!z || z->NextSafeZone.Radius <= 0) return true;
  return Flat(p, z->NextSafeZone.Position) < z->NextSafeZone.Radius - margin;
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
  lastHp_ = hp_ + armour_;
  ReadHud();
  if (hp_ <= 0) return;
  if (landedAt_ < 0) landedAt_ = matchTime_;

  bool fighting = matchTime_ - targetSeenAt_ < 2;
  if (matchTime_ >= nextScan_) {
    LookForBots();
    WatchMarker();
    nextScan_ = matchTime_ + (fighting ? 0.1f : 0.2f);
  }
  if (matchTime_ >= nextLootScan_) {
    LookForLoot();
    nextLootScan_ = matchTime_ + 0.5f;
  }
  ManageWeapons();
  UpdateHunting();

  bool mustMove = false;
  Vec3 zoneGoal = ZoneGoal(mustMove);
  Vec3 me = player_->position();
  SceneNode* bot = target_.get();
  float botDist = bot ? Flat(me, targetPos_) : 1e9f;
  bool loaded = armed_ && (mag_ > 0 || reserve_ > 0);
  ShootBehaviour* s = shoot_.get();
  InteractiveWeapon* w = s ? s->weaponInHand() : nullptr;
  float reach = std::min(fireRange, w ? w->range * 0.9f : fireRange);
  bool hurt = hp_ + armour_ < 35;

  if (bot && matchTime_ - targetSeenAt_ < 1.5f) {
    // Breaks off to heal when losing a close fight it can step out of.
    if (loaded && hurt && kits_ > 0 && botDist < keepAway) {
      Flee(targetPos_);
      return;
    }
    // Hit while its sights are on one too far off to be the shooter: that
    // one is somewhere else.
    bool hitElsewhere = hp_ + armour_ < lastHp_ - 0.5f && botDist > 42 && !mustMove;
    if (hitElsewhere && matchTime_ >= lookAroundUntil_ + 1) {
      target_ = nullptr;
      lookAroundUntil_ = matchTime_ + 1;
    } else if (loaded && botDist <= reach) {
      Fight();
      return;
    }
    if (!loaded && botDist < 50) {
      // Bare hands: a weapon within a few steps is worth the risk, else run.
      SceneNode* loot = lootGoal_.get();
      if (!loot || !loot->GetComponent<InteractiveWeapon>() ||
          Flat(me, loot->position()) > botDist * 0.5f) {
        Flee(targetPos_);
        return;
      }
    }
  }
  in_->SetHeld(controls::kAim, false);
  in_->SetHeld(controls::kFire, false);
  aimHeldSince_ = -1;

  // Heals when hurt and nobody is in sight, standing still while it works.
  if (matchTime_ < healUntil_) {
    StopWalking();
    in_->SetAxis(controls::kMouseX, 0.3f);  // keeps an eye around meanwhile
    in_->SetAxis(controls::kMouseY, 0);
    return;
  }
  if (kits_ > 0 && hp_ <= PlayerHealthManager::kHealBelow && matchTime_ >= nextHeal_ &&
      matchTime_ - targetSeenAt_ > 2 && (!mustMove || hp_ < 40)) {
    in_->Tap(controls::kAidkit);
    nextHeal_ = matchTime_ + 4;
    healUntil_ = matchTime_ + 2.5f;
    return;
  }

  // A look around now and then, as a person checks their back, and at once
  // when hit by someone out of view or warned of someone near.
  bool hit = hp_ + armour_ < lastHp_ - 0.5f && !mustMove;  // the zone's damage is no one
  bool alarm = hit || (warned_ && matchTime_ >= lookAroundUntil_ + 5);
  // On the trail of a marker in view, its back can wait.
  bool onTrail = hunting_ && hasHuntGoal_ && matchTime_ - markerSeenAt_ < 4;
  // Near the schedule's end the time left is short: its back only when alarmed.
  bool hurry = hunting_ && EndGame();
  if ((matchTime_ >= nextLookAround_ && !onTrail && !hurry) ||
      (alarm && matchTime_ >= lookAroundUntil_ + 1)) {
    lookAroundUntil_ = matchTime_ + 1;
    nextLookAround_ = matchTime_ + lookAroundEvery;
  }
  if (matchTime_ < lookAroundUntil_) {
    StopWalking();
    // Towards the HUD's wedge while it shows where a hit came from (its
    // angle runs counter-clockwise from ahead), else a turn all round.
    if (!hitWedge_) hitWedge_ = app().FindObjectOfType<DamageIndicator>();
    DamageIndicator* wedge = hitWedge_.get();
    if (wedge && wedge->remaining() > 0 && std::fabs(wedge->angle()) > 8)
      in_->SetAxis(controls::kMouseX, std::clamp(-wedge->angle() * 0.04f, -1.0f, 1.0f));
    else
      in_->SetAxis(controls::kMouseX, 1);
    in_->SetAxis(controls::kMouseY, 0);
    return;
  }

  // Out after a marker with health to spare, the zone's sting can wait; near
  // the end, waiting inside ends nothing, so it goes all the same, or to look
  // for rounds when it has none.
  if (mustMove && !((hunting_ || !loaded) && StaysOut())) {
    WalkTo(zoneGoal, true);
    return;
  }
  // Out hunting, only what lies close by, unless it lacks what it fights with.
  bool short_ = weaponRank_ < 3 || mag_ + reserve_ < 30 || (kits_ == 0 && hp_ < 60);
  SceneNode* loot = lootGoal_.get();
  // Out under the sting after a marker, only loot a few steps off; near the
  // schedule's end, only what lies underfoot.
  bool outHunting = mustMove && hunting_;
  if (loot && hunting_ && (!short_ || outHunting) && Flat(me, loot->position()) > 20)
    loot = nullptr;
  if (loot && hunting_ && EndGame() && Flat(me, loot->position()) > 6) loot = nullptr;
  if (loot && loot->activeInHierarchy()) {
    Vec3 at = loot->position();
    bool stale = matchTime_ - lootGoalSince_ > 20;
    if (stale || (!hunting_ && !InsideNext(at, -30))) {
      lootGivenUp_.push_back(loot);
      lootGoal_ = nullptr;
    } else if (Flat(me, at) < kPickReach) {
      StopWalking();
      // Takes from the pick-up list; gives up on one that will not come.
      if (matchTime_ >= nextPick_) {
        if (pickItem_ != loot) pickTaps_ = 0;
        pickItem_ = loot;
        if (++pickTaps_ > 6) {
          lootGivenUp_.push_back(loot);
          lootGoal_ = nullptr;
        }
        in_->Tap(controls::kPick);
        nextPick_ = matchTime_ + 0.5f;
      }
      return;
    } else {
      WalkTo(at, Flat(me, at) > 12);
      return;
    }
  }
  // A bot seen far off while the circle is small: go and get it.
  if (bot && loaded && matchTime_ - targetSeenAt_ < 3 && (liveBots_ <= 6 || hunting_)) {
    WalkTo(targetPos_, false);
    return;
  }
  if (Explore()) return;
  if (Hunt()) return;
  Hold();
}

// Searches the buildings the map shows near it for what it still lacks.
bool Autopilot::Explore() {
  // Enough to go hunting with, or low on rounds again.
  bool geared = weaponRank_ >= 5 && reserve_ >= 60 && (armour_ >= 40 || kits_ >= 2);
  bool searched = armed_ && matchTime_ - landedAt_ > (mag_ + reserve_ >= 40 ? 90 : 240);
  if (geared || searched) return false;
  Vec3 me = player_->position();
  const Zone* z = zone_.get();
  if (houseGoal_ >= 0) {
    const Vec3 at = mapHouses[size_t(houseGoal_)].at;
    if (Flat(me, at) < 2.5f || matchTime_ - houseSince_ > 20 || stuckCount_ > 3) {
      housesVisited_.push_back(size_t(houseGoal_));
      houseGoal_ = -1;
      stuckCount_ = 0;
      // Inside, a look round the room.
      lookAroundUntil_ = matchTime_ + 1;
      nextLookAround_ = matchTime_ + lookAroundEvery;
    }
  }
  if (houseGoal_ < 0) {
    houseGoal_ = CheapestHouse(110, [&](size_t i) {
      Vec3 at = mapHouses[i].at;
      if (!InsideNext(at, 5)) return kSkip;
      if (z && Flat(at, z->CurrentSafeZone.Position) > z->CurrentSafeZone.Radius - 10) return kSkip;
      return Flat(me, at);
    });
    houseSince_ = matchTime_;
  }
  return WalkToHouse();
}

int Autopilot::CheapestHouse(float below, const std::function<float(size_t)>& cost) const {
  int pick = -1;
  for (size_t i = 0; i < mapHouses.size(); ++i) {
    if (std::find(housesVisited_.begin(), housesVisited_.end(), i) != housesVisited_.end())
      continue;
    float c = cost(i);
    if (c < below) {
      below = c;
      pick = int(i);
    }
  }
  return pick;
}

bool Autopilot::WalkToHouse() {
  if (houseGoal_ < 0) return false;
  Vec3 at = mapHouses[size_t(houseGoal_)].at;
  WalkTo(at, Flat(player_->position(), at) > 15);
  return true;
}

// Nothing else to do: waits in a building near the next circle's middle,
// turning slowly to watch every way in.
void Autopilot::Hold() {
  Zone* z = zone_.get();
  Vec3 me = player_->position();
  int step = z ? z->CurStep() : 0;
  if (!hasHoldSpot_ || step != holdStep_) {
    holdStep_ = step;
    hasHoldSpot_ = true;
    Vec3 c = z ? z->NextSafeZone.Position : me;
    float r = z ? std::max(z->NextSafeZone.Radius, 5.0f) : 30;
    float best = 1e9f;
    holdSpot_ = c;
    for (const MapPlace& h : mapHouses) {
      float fromMiddle = Flat(h.at, c);
      if (fromMiddle > r * 0.6f) continue;
      float cost = fromMiddle + 0.3f * Flat(h.at, me);
      if (cost < best) {
        best = cost;
        holdSpot_ = h.at;
      }
    }
  }
  if (Flat(me, holdSpot_) > 2.5f) {
    WalkTo(holdSpot_, Flat(me, holdSpot_) > 30);
    return;
  }
  StopWalking();
  in_->SetAxis(controls::kMouseX, 0.25f);
  in_->SetAxis(controls::kMouseY, 0);
}

// Where the zone sends it: inside the current circle always; inside the next
// one once that is shrunk to, or early, when the countdown is short for the
// walk there.
Vec3 Autopilot::ZoneGoal(bool& mustMove) {
  mustMove = false;
  if (!zone_) zone_ = app().FindObjectOfType<Zone>();
  Zone* zone = zone_.get();
  if (!zone || zone->CurrentSafeZone.Radius <= 0) return {};
  Vec3 me = player_->position();
  const ZoneCircleBase& now = zone->CurrentSafeZone;
  const ZoneCircleBase& next = zone->NextSafeZone;
  float left = zone->timer().EndTime - zone->timer().CurrentTime;
  float outOfNext = next.Radius > 0 ? Flat(me, next.Position) - (next.Radius - 8) : 0;
  // Early, before the countdown runs out, once armed: bare-handed it keeps
  // looking for a weapon, which the first circles' light sting allows.
  bool late = outOfNext > 0 && (zone->IsShrinking() || (armed_ && left < outOfNext / 4 + 15));
  if (Flat(me, now.Position) > now.Radius - 6 || late) {
    mustMove = true;
    Vec3 c = next.Radius > 0 ? next.Position : now.Position;
    float r = next.Radius > 0 ? next.Radius : now.Radius;
    // Into the circle a good way, not to its very middle.
    Vec3 d{me.x - c.x, 0, me.z - c.z};
    float l = d.Length();
    return l > r * 0.5f ? c + d * (r * 0.5f / l) : c;
  }
  return {};
}

}  // namespace isl
