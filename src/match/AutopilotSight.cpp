// What the autopilot sees: bots and loot in front of the camera with a
// clear line of sight, and what of the loot it wants.
#include <algorithm>
#include <cmath>

#include "loot/AidKit.hpp"
#include "loot/PickableAmmo.hpp"
#include "loot/PickableItem.hpp"
#include "match/Autopilot.hpp"
#include "match/AutopilotInput.hpp"
#include "platform/app/Application.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "player/InteractiveWeapon.hpp"
#include "player/PlayerHealthManager.hpp"
#include "player/ShootBehaviour.hpp"

namespace isl {

namespace {
constexpr float kEyeHeight = 1.6f;
constexpr float kChestHeight = 1.2f;

bool Within(const SceneNode& n, const SceneNode& root) {
  return &n == &root || n.IsChildOf(root);
}
float Flat(Vec3 a, Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}
}  // namespace

int Autopilot::Rank(const InteractiveWeapon& w) {
  // A person's taste, from the weapon's look and name: reach and a forgiving
  // rate of fire first, the shotgun (no reach) last.
  const std::string& l = w.label;
  if (l == "AssaultRifle") return 6;
  if (l == "MarksmanRifle" || l == "AssaultRifle Burst") return 5;
  if (l == "SMG") return 4;
  if (l == "Pistol") return 2;
  if (l == "Shotgun") return 1;
  return w.type == InteractiveWeapon::WeaponType::LONG ? 3 : 2;
}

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

void Autopilot::LookForBots() {
  Vec3 eye = Eye();
  Vec3 fwd = camera_->forward();
  float cosView = std::cos(viewHalfAngle / kRad2Deg);
  SceneNode* best = nullptr;
  float bestScore = 1e9f;
  std::erase_if(downed_, [&](const DownedBot& d) { return matchTime_ - d.at > 15; });
  nearestSeen_ = 1e9f;
  for (SceneNode* bot : app().FindAllWithTag("Enemy")) {
    if (!bot->activeInHierarchy()) continue;
    if (std::any_of(downed_.begin(), downed_.end(),
                    [&](const DownedBot& d) { return d.bot == bot; }))
      continue;
    Vec3 chest = bot->position() + Vec3{0, kChestHeight, 0};
    Vec3 d = chest - eye;
    float dist = d.Length();
    if (dist > sightRange || dist < 0.5f) continue;
    // The one it fights stays in view while it turns; others must be in front.
    bool current = bot == target_.get();
    if (!current && Dot(d * (1.0f / dist), fwd) < cosView) continue;
    if (!InClearSight(*bot, chest)) continue;
    nearestSeen_ = std::min(nearestSeen_, dist);
    // The nearest is the danger; the one in its sights keeps them a while.
    float score = dist - (current ? 15.0f : 0.0f);
    if (score < bestScore) {
      best = bot;
      bestScore = score;
    }
  }
  if (!best) return;
  Vec3 at = best->position();
  if (best != target_.get() || matchTime_ - targetSeenAt_ > 1.5f) {
    // A new sight: the hand needs a moment before the first shot.
    target_ = best;
    targetFirstSeen_ = matchTime_;
    targetVel_ = {};
    fireHeld_ = 0;
  } else if (float dt = matchTime_ - targetSeenAt_; dt > 1e-3f) {
    // How it moves, from where it was seen before; smoothed, as an eye does.
    targetVel_ = targetVel_ * 0.5f + (at - targetPos_) * (0.5f / dt);
  }
  targetPos_ = at;
  targetSeenAt_ = matchTime_;
}

// The red marker the game floats high over the nearest bot: where it is,
// when it stands in view with nothing in between.
void Autopilot::WatchMarker() {
  if (!marker_) marker_ = app().Find("EnemyArrow");
  SceneNode* m = marker_.get();
  if (!m || !m->activeInHierarchy()) return;
  Vec3 eye = Eye();
  Vec3 d = m->position() - eye;
  float dist = d.Length();
  if (dist < 1) return;
  Vec3 fwd = camera_->forward();
  // Seen across the screen's width and up to well above its middle.
  Vec3 flat{d.x, 0, d.z}, ff{fwd.x, 0, fwd.z};
  if (flat.Length() < 1e-3f || ff.Length() < 1e-3f) return;
  float cosYaw = Dot(flat.Normalized(), ff.Normalized());
  float elevation = std::atan2(d.y, flat.Length()) * kRad2Deg;
  if (cosYaw < std::cos(viewHalfAngle / kRad2Deg) || elevation > 50) return;
  RaycastHit hit;
  if (app().System<PhysicsWorld>().Raycast(eye + d * (0.6f / dist), d * (1.0f / dist), hit,
                                           dist - 1) &&
      !(hit.node && Within(*hit.node, *m)))
    return;
  markerAt_ = m->position();
  markerSeenAt_ = matchTime_;
}

bool Autopilot::NeedsLoot(SceneNode& n) const {
  ShootBehaviour* s = shoot_.get();
  if (PickableAmmo* a = n.GetComponent<PickableAmmo>()) {
    if (!s) return false;
    // Rounds for a weapon it carries, while its reserve is short.
    for (int slot = 1; slot < ShootBehaviour::kSlots; ++slot)
      if (InteractiveWeapon* w = s->weapon(slot))
        if (w->bulletType == a->bulletType &&
            w->getBullet() + (health_ ? health_->Pool(w->bulletType) : 0) < 4 * w->getFullMag())
          return true;
    return false;
  }
  if (n.GetComponent<AidKit>()) return kits_ < PlayerHealthManager::kMaxAidkits;
  if (PickableItem* p = n.GetComponent<PickableItem>()) {
    // A helmet stronger than the armour left; a bag only when passing by.
    if (p->itemT == PickableItem::ItemType::Helmet) return float(p->itemHealth) > armour_ + 10;
    return Flat(player_->position(), n.position()) < 4;
  }
  if (InteractiveWeapon* w = n.GetComponent<InteractiveWeapon>()) {
    if (!s || w->node().IsChildOf(*player_)) return false;
    // A better weapon than the one carried in its slot; a sidearm only
    // while it has no long weapon.
    if (w->type == InteractiveWeapon::WeaponType::LONG) return Rank(*w) > longRank_;
    InteractiveWeapon* side = s->weapon(1);
    return longRank_ == 0 && (!side || Rank(*w) > Rank(*side));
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

  // Gone, or given up on (it would not come): out of mind.
  std::erase_if(lootSeen_, [&](const Ref<SceneNode>& r) {
    return !r || !r->activeInHierarchy() ||
           std::find(lootGivenUp_.begin(), lootGivenUp_.end(), r.get()) != lootGivenUp_.end();
  });
  // The nearest it still needs; a weapon counts as much nearer while it has
  // none worth the name.
  SceneNode* best = nullptr;
  float bestDist = 1e9f;
  for (auto& r : lootSeen_) {
    if (!NeedsLoot(*r)) continue;
    float dist = Flat(player_->position(), r->position());
    if (weaponRank_ < 3 && r->GetComponent<InteractiveWeapon>()) dist *= 0.4f;
    if (dist < bestDist) {
      best = r.get();
      bestDist = dist;
    }
  }
  // Keeps to the one it walks to unless another is clearly nearer, so two
  // side by side cannot keep its patience from running out.
  if (SceneNode* now = lootGoal_.get();
      now && best && now != best && now->activeInHierarchy() && NeedsLoot(*now) &&
      Flat(player_->position(), now->position()) < bestDist * 1.5f + 2)
    best = now;
  if (best != lootGoal_.get()) {
    lootGoal_ = best;
    lootGoalSince_ = matchTime_;
  }
}

}  // namespace isl
