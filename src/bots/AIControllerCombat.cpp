// The fighting half of a bot: firing with its spread, hits on the player,
// the magazine and reload, shot effects, damage taken, death and the coin
// reward, and the victory dance.
#include <cmath>

#include "bots/AIController.hpp"
#include "bots/BotCasts.hpp"
#include "bots/PlayerLink.hpp"
#include "platform/animation/AimSolver.hpp"
#include "platform/animation/AnimationDriver.hpp"
#include "platform/app/Application.hpp"
#include "platform/navigation/NavAgent.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/render/ParticleSystem.hpp"

namespace isl {

namespace {
// A shot that meets nothing within this reach is a miss, which still costs a round but shows only
// the muzzle effects.
constexpr float kShotRange = 40;
constexpr float kShotRadius = 0.25f;
// An effect clone lives this long unless it removes itself sooner.
constexpr float kEffectLife = 2.0f;
}  // namespace

// The wait between shots runs down only while this is called, and at three times real time: a
// ShootTime of 0.6 lasts 0.2 seconds.
void AIController::shoot() {
  Random& rnd = app().random();
  float dt = app().time().deltaTime();
  if (ShootTime > 0) ShootTime -= dt * 3;
  // The spread leans to one side: x reaches -acc/dist on the left but acc on the right.
  float d = dist > 1e-3f ? dist : 1e-3f;
  // Both numbers are drawn before the wait is checked, so a call that does not fire also advances
  // the shared random sequence.
  float x = rnd.Range(-shootAccuricy / d, shootAccuricy);
  float y = rnd.Range(-shootAccuricy / d, shootAccuricy / d);
  if (ShootTime > 0) return;
  ShootTime = rnd.Range(miniShootTime, MaxShootTime);
  if (!muzzle) return;

  Vec3 from = muzzle->position();
  PlayAt(shootClip, from, SfxVolume());
  // With shootAccuricy 1 and d 20, x lies between -0.05 and 1 and y between -0.05 and 0.05;
  // dividing x by d here turns it into a slope of -0.0025 to 0.05.
  Vec3 dir = muzzle->TransformDirection({x / d, y, 1});
  BotHit hit;
  if (BotSphereCast(app(), from, kShotRadius, dir, kShotRange, botmask::kShot, &hit)) {
    if (hit.node && hit.node->CompareTag("Player")) {
      DrawShoot(hit.point, hit.normal, hit.node, true, false, true);
      // The tag is read from the collider's node, but the damage goes to the body's node, because
      // the health holder is searched for from there downwards. A successful cast that filled node
      // has filled body as well.
      DamagePlayer(*hit.body, hit.point, node().position(), static_cast<float>(Demage), node());
    } else {
      DrawShoot(hit.point, hit.normal, hit.node, true, false, false);
    }
  } else {
    DrawShoot(Vec3::Zero(), Vec3::Zero(), nullptr, false, false, false);
  }

  Mag -= 1;
  // The rounds move over at once, before the reload animation has played. With MagSize 30 and 70
  // bullets the magazine gets 30 and 40 remain; with 10 bullets it gets those 10 and none remain.
  if (Mag <= 0) {
    if (MagSize <= bullets) {
      Mag += MagSize;
      bullets -= MagSize;
    } else {
      Mag += bullets;
      bullets = 0;
    }
    if (anim) anim->SetBool("Reload", true);
    PlayAt(reloadClip, from, SfxVolume());
  }
}

void AIController::DrawShoot(Vec3 destination, Vec3 targetNormal, SceneNode* parent,
                             bool placeSparks, bool placeBulletHole, bool BLOOD) {
  (void)targetNormal;
  (void)parent;
  (void)placeBulletHole;
  if (!muzzle) return;
  Scene& scene = node().scene();
  if (ParticleSystem* ps = muzzle->GetComponentInChildren<ParticleSystem>()) ps->Emit(2);
  if (shot) {
    SceneNode& flash = scene.Instantiate(*shot, muzzle->position(), muzzle->rotation());
    flash.SetActive(true);
    scene.Destroy(flash, kEffectLife);
  }
  if (placeSparks) {
    const Ref<SceneNode>& tmpl = BLOOD ? blood : sparks;
    if (tmpl) {
      // Blood clones also go under the parent of the sparks template; without that template they
      // get no parent.
      SceneNode* home = sparks ? sparks->parent() : nullptr;
      SceneNode& fx = scene.Instantiate(*tmpl, home);
      fx.SetActive(true);
      fx.set_position(destination);
      scene.Destroy(fx, kEffectLife);
    }
  }
}

// Clears the flag that shoot() raised; until then the animation graph still sees a reload in
// progress.
void AIController::EndReloadWeapon() {
  if (!anim) return;
  anim->SetBool("Reload", false);
  anim->SetTrigger("ChangeWeapon");
}

void AIController::TakeDamage(Vec3 location, Vec3 direction, float damage) {
  (void)direction;
  SceneNode* player = FindPlayer();
  // Without a player the distance is infinite, so the hit fails the range test below and costs no
  // health, yet it still alerts the bot and may play a pain clip.
  float d = player ? Distance(node().position(), player->position()) : INFINITY;
  if (d <= 70) {
    target = location;
    HEALTH -= damage;
    // Farther shots widen the firing range; a nearer one never narrows it again.
    if (d > 15 && d > shootDistance) shootDistance = d;
  }
  action = true;
  Random& rnd = app().random();
  Vec3 at = head ? head->position() : node().position();
  // Each clip has its own draw, so one hit can play both, one or neither.
  if (rnd.Range(0, 5) == 1) PlayAt(painClip1, at, 2);
  if (rnd.Range(0, 5) == 3) PlayAt(painClip2, at, 2);
  // A health of exactly 0 still counts as alive, as it does in BotCensus. The "die" value leaves 0
  // below, which keeps further hits from starting a second death and a second reward.
  if (HEALTH < 0 && anim && anim->GetInteger("die") == 0 && Ai && Ai->enabled()) {
    // The upper layers are silenced so that their poses do not cover the death animation.
    anim->SetLayerWeight(1, 0);
    anim->SetLayerWeight(2, 0);
    anim->SetInteger("die", angleZ > 0 ? 1 : 2);
    StartRoutine(die());
    PlayAt(DyingClip, at, 1);
    DropWeapon(0);
  }
}

// Runs for ten seconds after the fatal hit: the body keeps its collider for the first five, then
// the coins are paid, and five seconds later the node is destroyed.
TimedRoutine AIController::die() {
  if (AimIk) AimIk->set_enabled(false);
  if (rig) rig->set_isKinematic(true);
  // The body stops walking where it fell.
  if (Ai) Ai->set_isStopped(true);
  co_await WaitForSeconds(5);
  if (CapsuleCollider* c = node().GetComponentInChildren<CapsuleCollider>()) c->set_enabled(false);
  if (SceneNode* gc = app().Find("GameController")) {
    for (Behaviour* b : gc->GetComponentsInChildren<Behaviour>()) {
      // The reward goes to the first behaviour that offers the operation; stopping there keeps it
      // from being paid twice.
      if (b->HasOperation("addCoin")) {
        b->CallOperation("addCoin", coin);
        break;
      }
    }
  }
  co_await WaitForSeconds(5);
  node().scene().Destroy(node());
}

// Works once per bot, since dancing_ is not reset here. The controller disables itself last, after
// the weapon, the aiming and the walking have been dealt with.
void AIController::Dance() {
  if (dancing_) return;
  dancing_ = true;
  if (anim) {
    anim->CrossFade("Dance", 0.1f);
    anim->SetInteger("Weapon", 0);
    anim->SetBool("Aim", false);
  }
  DropWeapon(20);
  if (AimIk) AimIk->set_enabled(false);
  if (Ai) Ai->set_isStopped(true);
  set_enabled(false);
}

// Detaches the weapon so that it outlives the bot's node, which die() destroys. Layer 2 is left
// out of both the shot mask and the default mask, so lying weapons neither stop bullets nor count
// as ground for a landing bot. OwnWeapon stays set, and a second call reuses the collider and body
// found on it.
void AIController::DropWeapon(float upwardForce) {
  if (!OwnWeapon) return;
  SceneNode& w = *OwnWeapon;
  w.SetParent(nullptr, true);
  // Lying weapons sit on "Ignore Raycast"; a box keeps it from falling through the ground.
  w.SetLayerRecursively(2);
  if (!w.GetComponentInChildren<Collider>()) {
    w.AddComponent<BoxCollider>(Vec3{0.08f, 0.16f, 0.6f}, Vec3{0, 0, 0.2f});
  }
  RigidBody* body = w.GetComponent<RigidBody>();
  if (!body) body = &w.AddComponent<RigidBody>();
  body->set_mass(3);
  if (upwardForce > 0) body->AddForce({0, upwardForce, 0});
}

}  // namespace isl
