// Perception and movement of a bot: start-up, the per-frame step (movement,
// detection, link jumps), random destinations, the strafe draw and the
// aiming pass.
#include "bots/AIController.hpp"

#include <algorithm>
#include <cmath>

#include "bots/BotCasts.hpp"
#include "bots/PlayerLink.hpp"
#include "platform/animation/AimSolver.hpp"
#include "platform/animation/AnimationDriver.hpp"
#include "platform/animation/LookAtSolver.hpp"
#include "platform/app/Application.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/navigation/NavAgent.hpp"
#include "platform/navigation/NavigationWorld.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/RigidBody.hpp"
#include "profile/SavePlayerData.hpp"

namespace isl {

namespace {
// The player's layer 4 plays "rifle_shot" while the player fires.
constexpr int kPlayerFireLayer = 4;

// Parameter ids, hashed once: every awake bot sets these every frame.
struct ParamIds {
  int Speed = AnimationDriver::StringToHash("Speed");
  int V = AnimationDriver::StringToHash("V");
  int H = AnimationDriver::StringToHash("H");
  int Aim = AnimationDriver::StringToHash("Aim");
  int Crouch = AnimationDriver::StringToHash("Crouch");
  int Reload = AnimationDriver::StringToHash("Reload");
  int look = AnimationDriver::StringToHash("look");
};
const ParamIds& Ids() {
  static const ParamIds ids;
  return ids;
}
}  // namespace

void AIController::RemapRefs(const CloneMap& map) {
  HealthManager::RemapRefs(map);
  map.Remap(tar, muzzle, shot, sparks, blood, OwnWeapon, EnemyWaringMsg, head, anim, TarHead, Ai,
            rig, audio, tarAnimator, playerData, AimIk, lookAt, playerHealth_);
}

void AIController::Awake() {
  // Named so the reload animation's event and the player's death can reach them.
  DefineOperation("EndReloadWeapon", [this] { EndReloadWeapon(); });
  DefineOperation("Dance", [this] { Dance(); });
}

void AIController::Start() {
  SceneNode& self = node();
  anim = self.GetComponentInChildren<AnimationDriver>(true);
  playerData = app().FindObjectOfType<SavePlayerData>();
  AimIk = self.GetComponentInChildren<AimSolver>(true);
  lookAt = &self.AddComponent<LookAtSolver>();
  lookAt->iterations = 2;  // solved every frame while aiming
  if (AimIk) AimIk->set_enabled(false);
  lookAt->set_enabled(false);

  Ai = self.GetComponentInChildren<NavAgent>(true);
  rig = self.GetComponentInChildren<RigidBody>(true);
  if (anim) head = anim->GetBoneTransform(HumanBone::Head);
  if (Collider* c = self.GetComponent<Collider>()) colExtents = c->bounds().extents;

  if (Ai) {
    Ai->updateRotation = false;
    Ai->autoTraverseOffMeshLink = false;
  }
  target = RandomNavmeshLocation(20);
  AudioSource& a = self.AddComponent<AudioSource>();
  a.playOnAwake = false;
  a.spatial = true;
  a.clip = notefy;
  audio = &a;
  if (anim) {
    anim->SetInteger("Weapon", 2);
    anim->set_enabled(false);
  }
}

void AIController::OnDisable() {
  // A dancing or removed bot no longer winds its warning down: take it off
  // the HUD now rather than leave it up for the rest of the match.
  if (showW) {
    showW = false;
    wTime = 0;
    if (EnemyWaringMsg) EnemyWaringMsg->SetActive(false);
  }
}

SceneNode* AIController::AimHead() const {
  return head.get();
}

AnimationDriver* AIController::animator() const {
  return anim.get();
}

NavAgent* AIController::agent() const {
  return Ai.get();
}

SceneNode* AIController::FindPlayer() const {
  if (tar) return tar.get();
  return app().Find("Player");
}

bool AIController::PlayerFiring() const {
  return tarAnimator && tarAnimator->layerCount() > kPlayerFireLayer &&
         tarAnimator->IsInState(kPlayerFireLayer, "rifle_shot");
}

void AIController::Update() {
  // 1-2: find the player, its animation and its head.
  if (!tar) {
    if (SceneNode* p = app().Find("Player")) {
      tar = p;
      tarAnimator = p->GetComponentInChildren<AnimationDriver>();
    }
    return;
  }
  if (!tarAnimator) tarAnimator = tar->GetComponentInChildren<AnimationDriver>();
  if (!TarHead && tarAnimator) TarHead = tarAnimator->GetBoneTransform(HumanBone::Head);

  if (EnableEnemy && Ai && Ai->isActiveAndEnabled() && Ai->isOnNavMesh() && HEALTH >= 0)
    BasicMovement();
  DetectPlayer();
  AdvanceLinkJump();
}

void AIController::BasicMovement() {
  SceneNode& self = node();
  Vec3 pos = self.position();
  Vec3 playerPos = tar->position();

  // 1. Measure.
  SceneNode* headNode = head ? head.get() : &self;
  angleZ = headNode->InverseTransformPoint(playerPos).z;
  dist = Distance(pos, target);

  // 2. Sight ray to just below the player's head.
  bool seen = false;
  Vec3 eye = headNode->position();
  Vec3 aimAt = (TarHead ? TarHead->position() : playerPos + Vec3{0, 1.6f, 0}) - Vec3::Up() * 0.3f;
  if (SightFindsPlayer(eye, aimAt)) {
    if (action) {
      count = 50;
      seen = true;
    } else if (angleZ > 0) {
      action = true;
      PlayAt(OyeClip1, eye, 100);
    }
  }
  seen_ = seen;

  // 3. Pursuit memory.
  bool ammo = bullets + Mag > 0;
  if (count > 1 && ammo) {
    --count;
    target = playerPos;
  }

  // 4. Facing: the player's head while aiming, else the path ahead.
  bool aiming = anim && anim->GetBool(Ids().Aim);
  Vec3 lookPoint = target;
  if (aiming && TarHead) {
    lookPoint = TarHead->position();
  } else if (Ai) {
    const std::vector<Vec3>& corners = Ai->corners();
    if (corners.size() >= 2)
      lookPoint = corners[1];
    else if (corners.size() == 1)
      lookPoint = corners[0];
  }
  Vec3 toLook = lookPoint - pos;
  toLook.y = 0;
  if (toLook.SqrLength() > 1e-6f)
    look = Quat::LookRotation(toLook, Vec3::Up());
  else
    look = self.rotation();  // nothing to face: keep the heading
  Quat turned = Lerp(self.rotation(), look, 0.08f);
  self.set_rotation(Quat::Euler(0, turned.EulerAngles().y, 0));

  // 5. Base speed.
  if (!action) speed = dist <= 2 ? 0.0f : 0.2f;

  // 6. Mode branch.
  bool firing = PlayerFiring();
  if (ammo && seen) {
    speed = dist <= 10 ? 0.0f : (dist <= 14 ? 0.5f : 1.0f);
    if (anim) anim->SetBool(Ids().Aim, dist <= 20);
    if (dist <= 5) speed = -1;
    if (anim) anim->SetBool(Ids().Crouch, CanCrouch && firing);
    bool reloading = anim && anim->GetBool(Ids().Reload);
    if (dist <= shootDistance && bullets + Mag > 0 && !reloading) {
      if (sided) {
        StartRoutine(side());
        sided = false;
      }
      shoot();
    }
  } else if (ammo) {
    if (action) speed = dist < 10 ? 1.0f : 2.0f;
    if (anim) {
      if (dist <= 2) {
        speed = 0;
        if (anim->GetInteger(Ids().look) == 0) anim->SetInteger(Ids().look, 1);
      }
      bool lookingAround = anim->IsInState(0, "Looking Around");
      if (lookingAround) anim->SetInteger(Ids().look, 2);
      if (anim->GetInteger(Ids().look) == 2 && !lookingAround) {
        anim->SetInteger(Ids().look, 0);
        target = RandomLocationNearPlayer(30);
      }
    } else if (dist <= 2) {
      speed = 0;
    }
    if (Ai && Ai->pathStatus() == NavMeshPathStatus::PathPartial)
      target = RandomNavmeshLocation(action ? 20.0f : 10.0f);
    if (anim) anim->SetBool(Ids().Aim, false);
    if (Distance(pos, playerPos) <= 20 && firing) {
      target = playerPos;
      action = true;
    }
    sideSpeed = 0;
  }

  // 7. Out of ammunition: flee.
  if (bullets + Mag <= 0) {
    if (anim) anim->SetBool(Ids().Aim, false);
    if (bullets == 0) {
      target = RandomNavmeshLocation(40);
      bullets = -1;
      if (AudioSource* a = self.GetComponentInChildren<AudioSource>()) a->Play();
    }
    if (seen) {
      if (dist < 10) target = RandomNavmeshLocation(40);
      if (dist > 10)
        speed = 1.4f;
      else if (dist < 10)
        speed = 0;
    } else if (dist < 10) {
      speed = 0;
    }
    h = firing ? static_cast<float>(app().random().Range(-1, 1)) : 0.0f;
  }

  // 8. The player has fallen: celebrate.
  if (PlayerHealthBelowZero()) Dance();

  // 9. Drive.
  Drive(app().time().deltaTime());
}

void AIController::Drive(float dt) {
  if (Ai && Ai->isActiveAndEnabled()) Ai->SetDestination(target);
  if (!anim) return;
  float s = anim->GetFloat(Ids().Speed);
  s += (speed - s) * 0.1f;
  anim->SetFloat(Ids().Speed, s);
  anim->SetFloat(Ids().V, Clamp(speed, -1.0f, 1.0f));
  float hh = anim->GetFloat(Ids().H);
  hh += (h - hh) * 0.4f;
  anim->SetFloat(Ids().H, hh);

  // The agent walks at the pace the legs show; backing away and strafing move
  // the body directly and the agent follows it on the mesh.
  if (!Ai || jumping > 0) return;
  bool crouched = anim->GetBool(Ids().Crouch);
  float ground = anim->tuning.GroundSpeed(s) * (crouched ? 0.6f : 1.0f);
  Vec3 step;
  if (ground < -0.05f) {
    Ai->set_isStopped(true);
    step = node().forward() * (ground * dt);
  } else {
    Ai->set_isStopped(false);
    Ai->speed = std::max(ground, 0.0f);
  }
  if (std::fabs(hh) > 0.05f) step = step + node().right() * (hh * anim->tuning.aimSpeed * dt);
  if (step.SqrLength() > 0) {
    Vec3 next = node().position() + step;
    NavMeshHit on =
        app().System<NavigationWorld>().SamplePosition(next, 1.0f, NavAreas::kWalkableMask);
    if (on.hit) node().set_position(on.position);
  }
}

bool AIController::SightFindsPlayer(Vec3 eye, Vec3 aimAt) {
  // The player's capsule reaches at most this far from the point aimed at.
  constexpr float kPlayerReach = 3;
  float d = Distance(eye, aimAt);
  // No ray where whatever it found would change nothing: a calm bot with the
  // player behind its head, or the player beyond the ray's reach.
  if ((!action && angleZ <= 0) || d > kSightRange + kPlayerReach) {
    sightNext_ = -1;
    return false;
  }
  const double now = app().time().time();
  if (sightNext_ >= 0 && now < sightNext_) return sightHeld_;
  if (sightMaxInterval > 0 && d > sightNear) {
    float interval = sightMaxInterval * std::min(1.0f, (d - sightNear) / (kSightRange - sightNear));
    // The first ray after a pause comes early by the phase, so the rays of
    // bots that woke together fall on different frames.
    sightNext_ = now + interval * (sightNext_ < 0 ? sightPhase : 1.0f);
  } else {
    sightNext_ = -1;
  }
  BotHit hit;
  sightHeld_ = BotRaycast(app(), eye, aimAt - eye, kSightRange, botmask::kSight, &hit) &&
               hit.node && hit.node->CompareTag("Player");
  return sightHeld_;
}

void AIController::DetectPlayer() {
  // 1. The shared warning winds down even for a dead bot.
  float dt = app().time().deltaTime();
  if (wTime > 0) {
    if (EnemyWaringMsg) EnemyWaringMsg->SetActive(true);
    wTime -= dt;
    showW = true;
  } else if (showW) {
    showW = false;
    if (EnemyWaringMsg) EnemyWaringMsg->SetActive(false);
  }
  if (HEALTH < 0) return;
  float d = Distance(node().position(), tar->position());
  if (d <= 70) {
    if (!Detected && anim && !(audio && audio->isPlaying())) anim->SetTrigger("ChangeWeapon");
    if (d <= 50) {
      if (!showW && audio) audio->Play();
      wTime = 1;
    }
    Detected = true;
    if (!EnableEnemy) {
      EnableEnemy = true;
      if (Ai) Ai->set_enabled(true);
      if (anim) anim->set_enabled(true);
    }
  } else {
    Detected = false;
  }
  if (d >= 70 && EnableEnemy) EnableEnemy = false;
}

void AIController::AdvanceLinkJump() {
  if (!Ai) return;
  SceneNode& self = node();
  if (jumping == 0 && Ai->isOnOffMeshLink()) {
    OffMeshLinkData link = Ai->currentOffMeshLinkData();
    if (link.kind == OffMeshLinkKind::DropDown || link.kind == OffMeshLinkKind::JumpAcross) {
      jumping = 0.01f;
      if (anim) anim->SetBool("Jump", true);
      jumpStart_ = link.startPos;
      jumpEnd_ = link.endPos;
      jumpDirection = link.startPos + self.TransformDirection({0, 1.5f, 1.5f});
      // The bot flies the arc itself; the agent waits at the link's start.
      Ai->updatePosition = false;
    }
  }
  if (jumping > 0 && jumping1 == 0) {
    Vec3 flat = jumpEnd_ - self.position();
    flat.y = 0;
    if (flat.SqrLength() > 1e-6f) self.set_rotation(Quat::LookRotation(flat, Vec3::Up()));
    self.set_position(Lerp(jumpStart_, jumpDirection, Clamp01(jumping)));
    jumping += 0.02f;
    if (jumping > 1) jumping1 = 0.01f;
  }
  if (jumping1 > 0) {
    self.set_position(Lerp(jumpDirection, jumpEnd_, Clamp01(jumping1)));
    jumping1 += jumping * 0.02f;
    if (jumping1 > 1) {
      if (anim) anim->SetBool("Jump", false);
      Ai->updatePosition = true;
      Ai->CompleteOffMeshLink();
      jumping = jumping1 = 0;
    }
  }
}

Vec3 AIController::RandomNavmeshLocation(float radius) {
  Vec3 p = app().random().InsideUnitSphere() * radius + node().position();
  NavMeshHit hit =
      app().System<NavigationWorld>().SamplePosition(p, radius, NavAreas::kWalkableMask);
  return hit.hit ? hit.position : Vec3::Zero();
}

Vec3 AIController::RandomLocationNearPlayer(float radius) {
  SceneNode* p = FindPlayer();
  Vec3 around = (p ? p->position() : node().position());
  Vec3 q = app().random().InsideUnitSphere() * radius + around;
  NavMeshHit hit =
      app().System<NavigationWorld>().SamplePosition(q, radius, NavAreas::kWalkableMask);
  return hit.hit ? hit.position : Vec3::Zero();
}

TimedRoutine AIController::side() {
  co_await WaitForSeconds(app().random().Range(0.4f, 2.0f));
  h = app().random().Range(-sideSpeed, sideSpeed);
  sided = true;
}

void AIController::LateUpdate() {
  if (!anim) return;
  bool aimOn = TarHead && anim->GetBool(Ids().Aim) && HEALTH >= 0 && anim->layerCount() > 2 &&
               anim->IsInTag(2, "Shooting");
  if (!aimOn) {
    if (AimIk) AimIk->SetWeight(0);
    return;
  }
  Vec3 at = TarHead->position();
  if (AimIk) {
    AimIk->SetTarget(at);
    AimIk->Solve();
  }
  if (lookAt) lookAt->Solve();
  if (AimIk)
    AimIk->SetWeight(AimIk->weight + (1 - AimIk->weight) * Clamp01(app().time().deltaTime() * 10));
  if (lookAt) {
    lookAt->SetWeight(1);
    lookAt->SetTarget(at);
  }
}

bool AIController::PlayerHealthBelowZero() const {
  if (!tar) return false;
  // Looked up once: the player's hierarchy is large and every awake bot asks each frame.
  if (!playerHealth_) playerHealth_ = FindPlayerHealth(*tar);
  return playerHealth_ && PlayerHealthValue(*playerHealth_) < 0;
}

void AIController::PlayAt(const AudioClipPtr& clip, Vec3 where, float volume) {
  if (clip) PlayClipAtPoint(app(), clip, where, volume);
}

float AIController::SfxVolume() const {
  return playerData ? playerData->SFX : 1.0f;
}

}  // namespace isl
