// The autopilot's hands in a fight and on the move: aiming through the look
// control with a person's limits (a turn rate, a moment to react, a hand
// that misses a little), firing in the way each weapon wants, keeping its
// distance, and walking routes on the navigation mesh.
#include <algorithm>
#include <cmath>

#include "match/Autopilot.hpp"
#include "match/AutopilotInput.hpp"
#include "platform/app/Application.hpp"
#include "platform/navigation/NavigationWorld.hpp"
#include "player/ControlNames.hpp"
#include "player/InteractiveWeapon.hpp"
#include "player/PlayerHealthManager.hpp"
#include "player/ShootBehaviour.hpp"
#include "zone/Zone.hpp"

namespace isl {

namespace {
constexpr float kChestHeight = 1.2f;

float YawOf(Vec3 d) {
  return std::atan2(d.x, d.z) * kRad2Deg;
}
float PitchOf(Vec3 d) {
  return std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kRad2Deg;
}
float Flat(Vec3 a, Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}
Vec3 FlatDir(Vec3 from, Vec3 to) {
  Vec3 d{to.x - from.x, 0, to.z - from.z};
  float l = d.Length();
  return l > 1e-4f ? d * (1.0f / l) : Vec3{0, 0, 1};
}
}  // namespace

void Autopilot::TurnCamera(Vec3 at, float gain) {
  Vec3 d = at - camera_->position();
  Vec3 f = camera_->forward();
  float yawErr = DeltaAngle(YawOf(f), YawOf(d));
  float pitchErr = PitchOf(d) - PitchOf(f);
  // A thumb on the look area turns only so fast.
  const float most = 0.8f;
  in_->SetAxis(controls::kMouseX, std::clamp(yawErr * gain, -most, most));
  in_->SetAxis(controls::kMouseY, std::clamp(pitchErr * gain, -most, most));
}

void Autopilot::Fight() {
  Random& r = in_->random();
  Vec3 me = player_->position();
  // Where it was last seen, carried on by how it moved.
  float since = matchTime_ - targetSeenAt_;
  Vec3 seen = targetPos_ + targetVel_ * std::min(since, 0.5f);
  float dist = Flat(me, seen);
  ShootBehaviour* s = shoot_.get();
  InteractiveWeapon* w = s ? s->weaponInHand() : nullptr;

  // The hand's miss: drawn anew now and then, larger far off and on a
  // fresh target, smaller as it settles.
  if (matchTime_ >= nextAimError_) {
    float settle = std::clamp((matchTime_ - targetFirstSeen_) / 1.5f, 0.0f, 1.0f);
    float e = (0.15f + dist * 0.004f) * (1.6f - settle);
    aimError_ = {r.Range(-e, e), r.Range(-e, e) * 0.7f, r.Range(-e, e)};
    nextAimError_ = matchTime_ + r.Range(0.25f, 0.6f);
  }
  // Leads a moving target by a little: the eye follows where it goes.
  Vec3 aimAt = seen + Vec3{0, kChestHeight, 0} + targetVel_ * 0.1f + aimError_;
  // Holds aim; when the view has not come up to the sights after a moment
  // (the press fell on some other move), lets go and presses again.
  if (aimHeldSince_ < 0) aimHeldSince_ = matchTime_;
  bool reAim = s && !s->isAiming() && matchTime_ - aimHeldSince_ > 0.4f;
  in_->SetHeld(controls::kAim, !reAim);
  if (reAim) aimHeldSince_ = -1;
  TurnCamera(aimAt, 0.1f);

  // Keeps its distance: a bot near enough to hit back is walked away from
  // while it fires, with a step to the side now and then.
  float hurt = hp_ + armour_;
  if (matchTime_ >= strafeUntil_) {
    strafeDir_ = r.Value() < 0.5f ? -1.0f : 1.0f;
    strafeUntil_ = matchTime_ + r.Range(0.5f, 1.4f);
  }
  float reach = fireRange;
  if (w) reach = std::min(reach, w->range * 0.9f);
  float back = 0, side = 0;
  if (dist < keepAway && reach > 30) {
    back = -1;
    side = strafeDir_ * 0.7f;
  } else if (dist < 20) {
    side = strafeDir_;
  } else if (dist > reach - 2 && hurt > 50) {
    back = 0.6f;  // closes to where its rounds tell
  }
  if (matchTime_ < detourUntil_) {
    back = -1;
    side = strafeDir_;
  }
  in_->SetAxis(controls::kVertical, back);
  in_->SetAxis(controls::kHorizontal, side);
  in_->SetHeld(controls::kSprint, false);

  // Fires once the sights sit on it, the hand has reacted, and the rounds reach.
  Vec3 d = aimAt - camera_->position();
  Vec3 f = camera_->forward();
  float err = std::hypot(DeltaAngle(YawOf(f), YawOf(d)), PitchOf(d) - PitchOf(f));
  float body = std::atan2(0.5f, std::max(dist, 1.0f)) * kRad2Deg;
  bool onTarget = err < body + 0.8f;
  bool ready = matchTime_ - targetFirstSeen_ >= reactionTime && since < 0.4f && dist <= reach &&
               mag_ > 0 && w;
  bool fire = false;
  if (ready && onTarget) {
    fireHeld_ += app().time().deltaTime();
    switch (w->mode) {
      case InteractiveWeapon::WeaponMode::AUTO:
        // Bursts, short far off where the kick spoils a long one; the
        // let-go between them also starts a fresh press.
        if (dist < 25)
          fire = std::fmod(fireHeld_, 0.6f) < 0.48f;
        else if (dist < 40)
          fire = std::fmod(fireHeld_, 0.55f) < 0.3f;
        else
          fire = std::fmod(fireHeld_, 0.6f) < 0.2f;
        break;
      case InteractiveWeapon::WeaponMode::BURST:
      case InteractiveWeapon::WeaponMode::SEMI:
        // One press a shot (a burst weapon fires its burst), with time for
        // the sights to come back from the kick.
        if (matchTime_ >= nextTap_) {
          fire = true;
          float pause = w->mode == InteractiveWeapon::WeaponMode::BURST ? 0.4f : 0.15f;
          if (w->recoilAngle > 3) pause = 0.5f;
          nextTap_ = matchTime_ + pause + r.Range(0.0f, 0.1f);
        }
        break;
    }
  } else {
    fireHeld_ = 0;
  }
  // Pressing with nothing coming out (the body caught in some pose): a
  // person would shift about; so does it.
  if (fire && mag_ == lastMag_) {
    if (matchTime_ - lastShotAt_ > 1.5f && matchTime_ >= detourUntil_) {
      float a = r.Range(0.0f, 360.0f) / kRad2Deg;
      detour_ = me + Vec3{std::sin(a), 0, std::cos(a)} * 4;
      detourUntil_ = matchTime_ + 1;
      in_->Tap(controls::kJump);
      lastShotAt_ = matchTime_;
    }
  } else {
    lastShotAt_ = matchTime_;
  }
  lastMag_ = mag_;
  in_->SetHeld(controls::kFire, fire);
}

void Autopilot::Flee(Vec3 from) {
  aimHeldSince_ = -1;
  in_->SetHeld(controls::kAim, false);
  in_->SetHeld(controls::kFire, false);
  Vec3 me = player_->position();
  Vec3 away = FlatDir(from, me);
  // Into a building on the far side: cover, and perhaps a weapon.
  auto visited = [&](size_t i) {
    return std::find(housesVisited_.begin(), housesVisited_.end(), i) != housesVisited_.end();
  };
  if (houseGoal_ >= 0) {
    Vec3 at = mapHouses[size_t(houseGoal_)].at;
    if (Flat(me, at) < 2.5f) {
      housesVisited_.push_back(size_t(houseGoal_));
      houseGoal_ = -1;
    } else if (Dot(FlatDir(me, at), away) < 0) {
      houseGoal_ = -1;  // that way is towards it
    }
  }
  if (houseGoal_ < 0) {
    float best = 70;
    for (size_t i = 0; i < mapHouses.size(); ++i) {
      Vec3 at = mapHouses[i].at;
      float d = Flat(me, at);
      if (visited(i) || d > best || d < 3 || Dot(FlatDir(me, at), away) < 0.3f) continue;
      best = d;
      houseGoal_ = int(i);
      houseSince_ = matchTime_;
    }
  }
  if (houseGoal_ >= 0) {
    WalkTo(mapHouses[size_t(houseGoal_)].at, true);
    return;
  }
  // Else just away, bending towards the next circle's middle.
  if (Zone* z = zone_.get(); z && z->NextSafeZone.Radius > 0)
    away = (away * 2 + FlatDir(me, z->NextSafeZone.Position)).Normalized();
  WalkTo(me + away * 25, true);
}

void Autopilot::StopWalking() {
  in_->SetAxis(controls::kVertical, 0);
  in_->SetAxis(controls::kHorizontal, 0);
  in_->SetHeld(controls::kSprint, false);
}

void Autopilot::WalkTo(Vec3 goal, bool sprint) {
  Vec3 me = player_->position();
  // Stuck again and again on the route: a few steps some other way first.
  if (matchTime_ < detourUntil_) goal = detour_;
  // A route on the navigation mesh, planned again now and then.
  if (Flat(goal, routeGoal_) > 2 || matchTime_ - routeAt_ > 3 || routeNext_ >= route_.size()) {
    NavMeshPath path;
    route_.clear();
    routeNext_ = 0;
    NavigationWorld& nav = app().System<NavigationWorld>();
    if (matchTime_ >= detourUntil_ && nav.hasNavMesh() &&
        nav.CalculatePath(me, goal, NavAreas::kAllAreas, path, 4) &&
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

  // Stuck against something: hop, and choose another way. Counted in
  // seconds of walking: standing still on purpose is not being stuck.
  walkClock_ += app().time().deltaTime();
  if (walkClock_ - lastPosAt_ > 2) {
    if (Flat(me, lastPos_) < 0.6f) {
      in_->Tap(controls::kJump);
      hasWanderGoal_ = false;
      routeAt_ = -100;
      if (++stuckCount_ >= 2 && matchTime_ >= detourUntil_) {
        float a = in_->random().Range(0.0f, 360.0f) / kRad2Deg;
        detour_ = me + Vec3{std::sin(a), 0, std::cos(a)} * 8;
        detourUntil_ = matchTime_ + 2.5f;
      }
    } else {
      stuckCount_ = 0;
    }
    lastPos_ = me;
    lastPosAt_ = walkClock_;
  }
  // Rocking to and fro on the spot (each hop moves it a little, so the
  // check above never counts it stuck): a longer way round.
  if (walkClock_ - slowFromAt_ > 6) {
    if (Flat(me, slowFrom_) < 3 && matchTime_ >= detourUntil_) {
      float a = in_->random().Range(0.0f, 360.0f) / kRad2Deg;
      detour_ = me + Vec3{std::sin(a), 0, std::cos(a)} * 12;
      detourUntil_ = matchTime_ + 3;
      routeAt_ = -100;
    }
    slowFrom_ = me;
    slowFromAt_ = walkClock_;
  }
}

}  // namespace isl
