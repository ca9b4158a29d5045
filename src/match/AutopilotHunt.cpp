// The autopilot's hunt: the bots that landed far off never come to it, so
// once armed it goes after the nearest, which the marker over them shows,
// one at a time, out of the circle too while the zone's sting is light
// enough for the health and aid kits it carries.
#include <algorithm>
#include <cmath>

#include "match/Autopilot.hpp"
#include "match/AutopilotInput.hpp"
#include "platform/app/Application.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "zone/Zone.hpp"

namespace isl {

namespace {
constexpr float kSprintSpeed = 6;  // world units a second, about what it covers
constexpr float kKitHealth = 55;   // what an aid kit gives back, roughly

float Flat(Vec3 a, Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}
}  // namespace

void Autopilot::UpdateHunting() {
  bool loaded = armed_ && mag_ + reserve_ > 0;
  bool geared = weaponRank_ >= 5 && mag_ + reserve_ >= 60;
  // Near the schedule's end nothing else will end the match: it goes.
  bool over = EndGame();
  // A while to gear up after landing; with rounds enough it goes then.
  bool waited = matchTime_ - landedAt_ > (mag_ + reserve_ >= 30 ? huntAfter : 2 * huntAfter);
  hunting_ = loaded && (geared || over || waited);
}

// On the ground under the marker, as a person sees it: a goal at its own
// height would miss the walkable surface on a hill or down a slope.
Vec3 Autopilot::GroundUnder(Vec3 marker, float fallbackHeight) const {
  Vec3 at{marker.x, fallbackHeight, marker.z};
  RaycastHit ground;
  if (app().System<PhysicsWorld>().Raycast(marker - Vec3{0, 0.5f, 0}, {0, -1, 0}, ground, 300))
    at.y = ground.point.y;
  return at;
}

bool Autopilot::EndGame() const {
  const Zone* z = zone_.get();
  return z && z->CurStep() >= z->StepsToEnd - 2;
}

bool Autopilot::GoesOut(const HuntOdds& o) {
  // Near the end of the schedule waiting inside ends nothing (the bots never
  // come), and the sting only grows: it goes, whatever the odds.
  if (o.step >= o.stepsToEnd - 2) return true;
  // Nothing to go after: it searches inside the circle.
  if (!o.goal) return false;
  // Else the walk there under the sting, and a fight at the end of it, must
  // be covered by what it has (health, armour, aid kits); short of that it
  // gears up inside first.
  float sting = float(o.step + 1);
  float has = o.health + std::max(o.armour, 0.0f) + float(o.kits) * kKitHealth;
  return has - sting * o.walk / kSprintSpeed > 40;
}

bool Autopilot::StaysOut() const {
  const Zone* z = zone_.get();
  if (!z || z->CurrentSafeZone.Radius <= 0) return true;
  // Only the part of the walk beyond the rim is under the sting.
  const ZoneCircleBase& c = z->CurrentSafeZone;
  float beyond = std::max(0.0f, Flat(huntGoal_, c.Position) - c.Radius);
  return GoesOut({hp_, armour_, kits_, z->CurStep(), z->StepsToEnd, hasHuntGoal_, beyond});
}

bool Autopilot::Hunt() {
  // Out of rounds once the time to gear up is over: no marker to go after,
  // but the buildings' sweep below finds it a weapon or rounds.
  bool unloaded = !(armed_ && mag_ + reserve_ > 0) && matchTime_ - landedAt_ > 2 * huntAfter;
  if (!hunting_ && !unloaded) return false;
  Vec3 me = player_->position();
  std::erase_if(huntBlocked_, [&](const Blocked& b) { return matchTime_ > b.until; });
  auto blocked = [&](Vec3 at) {
    return std::any_of(huntBlocked_.begin(), huntBlocked_.end(),
                       [&](const Blocked& b) { return Flat(b.at, at) < 20; });
  };
  if (!hunting_) hasHuntGoal_ = false;
  // A fresh sight of the marker: where to go. Far from the last goal, it
  // is over another bot (the one before fell, or another is nearer now).
  if (hunting_ && markerSeenAt_ > huntGoalSeenAt_ && !blocked(markerAt_)) {
    Vec3 at = GroundUnder(markerAt_, me.y);
    if (!hasHuntGoal_ || Flat(at, huntGoal_) > 15) {
      huntClosest_ = Flat(me, at);
      huntProgressAt_ = matchTime_;
    }
    huntGoal_ = at;
    hasHuntGoal_ = true;
    huntGoalSeenAt_ = markerSeenAt_;
  }
  // Near the end with nothing new in sight: back to where the marker was
  // last seen, since those far off stand still. Each sighting once, and none
  // from before a bot fell (the marker has moved on since).
  if (hunting_ && !hasHuntGoal_ && EndGame() && markerSeenAt_ > landedAt_ &&
      markerSeenAt_ > lastKillAt_ && markerSeenAt_ > staleGoalFrom_ && !blocked(markerAt_) &&
      Flat(me, markerAt_) > 20) {
    staleGoalFrom_ = markerSeenAt_;
    huntGoal_ = GroundUnder(markerAt_, me.y);
    hasHuntGoal_ = true;
    huntClosest_ = Flat(me, huntGoal_);
    huntProgressAt_ = matchTime_;
  }
  // Out of sight a while: a turn on the spot to find it again, as a person
  // looks round for it.
  // A goal still far off needs no search: the bots far off stand still.
  bool farGoal = hasHuntGoal_ && Flat(me, huntGoal_) > 40;
  if (hunting_ && !farGoal && matchTime_ - markerSeenAt_ > 5 && matchTime_ >= nextMarkerSearch_) {
    lookAroundUntil_ = matchTime_ + 1.8f;
    nextMarkerSearch_ = matchTime_ + 9;
    return true;
  }
  if (hasHuntGoal_) {
    float d = Flat(me, huntGoal_);
    if (d < huntClosest_ - 4) {
      huntClosest_ = d;
      huntProgressAt_ = matchTime_;
    } else if (matchTime_ - huntProgressAt_ > 20) {
      // No nearer for a while (no way there from here): elsewhere for now.
      huntBlocked_.push_back({huntGoal_, matchTime_ + 45});
      hasHuntGoal_ = false;
    }
    // There and nobody in sight, or the sight is old: a look round for it.
    if (hasHuntGoal_ && d < 8) {
      hasHuntGoal_ = false;
      lookAroundUntil_ = matchTime_ + 1.8f;
      nextMarkerSearch_ = matchTime_ + 9;
      return true;
    }
    // Out of sight again it keeps on to where it was: the bots far off
    // stand still.
    if (hasHuntGoal_) {
      WalkTo(huntGoal_, d > 15);
      return true;
    }
  }
  // The marker hidden behind the land: sweeps the buildings the map shows,
  // nearest first, where those who landed would be; leaning towards the
  // circle's middle, which is where the way back lies too, and outwards
  // once the search there has long shown nothing.
  // Near enough to see round it is enough: it looks for a marker, not loot.
  if (houseGoal_ >= 0 && (Flat(me, mapHouses[size_t(houseGoal_)].at) < 10 ||
                          matchTime_ - houseSince_ > 40 || stuckCount_ > 4)) {
    housesVisited_.push_back(size_t(houseGoal_));
    houseGoal_ = -1;
    stuckCount_ = 0;
  }
  if (houseGoal_ < 0) {
    if (housesVisited_.size() >= mapHouses.size()) housesVisited_.clear();
    const Zone* z = zone_.get();
    Vec3 middle = z ? z->CurrentSafeZone.Position : me;
    bool lean = Flat(me, middle) > 10;
    Vec3 towards = lean ? Vec3{middle.x - me.x, 0, middle.z - me.z}.Normalized() : Vec3{};
    if (matchTime_ - markerSeenAt_ > 30 || EndGame()) towards = towards * -1.0f;
    houseGoal_ = CheapestHouse(1e9f, [&](size_t i) {
      if (blocked(mapHouses[i].at)) return kSkip;
      Vec3 to{mapHouses[i].at.x - me.x, 0, mapHouses[i].at.z - me.z};
      float d = to.Length();
      float cost = d;
      if (lean && d > 1) cost *= 1.6f - 0.6f * Dot(to * (1 / d), towards);
      return cost;
    });
    houseSince_ = matchTime_;
  }
  return WalkToHouse();
}

}  // namespace isl
