// A computer-controlled opponent. It sleeps until the player comes within 70
// units, then roams the navigation mesh, spots the player with one sight ray
// a frame, hunts, keeps its distance while firing, flees once out of
// ammunition, takes the player's shots, dies and pays its coins through the
// "GameController", and dances when the player dies. Its state lives in the
// fields below; AIController.cpp holds perception and movement,
// AIControllerCombat.cpp the firing, damage, death and dance.
#pragma once

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"
#include "player/AutoAimTarget.hpp"
#include "player/HealthManager.hpp"

namespace isl {

class AimSolver;
class AnimationDriver;
class AudioSource;
class LookAtSolver;
class NavAgent;
class RigidBody;
class SavePlayerData;
class SceneNode;

class AIController : public HealthManager, public AutoAimTarget {
 public:
  ISL_CLONEABLE(AIController)
  AIController() = default;
  AIController(const AIController& o) = default;
  void RemapRefs(const CloneMap& map) override;

  // Wiring and tuning, set per bot in the scene.
  Ref<SceneNode> tar;  ///< the player; found by the name "Player" when unset
  Ref<SceneNode> muzzle;
  Ref<SceneNode> shot, sparks, blood;  ///< effect templates: muzzle flash, impact, blood
  Ref<SceneNode> OwnWeapon;
  float bullets = 100;  ///< reserve; -1 once running dry has been handled
  float Mag = 10;
  float MagSize = 20;
  float HEALTH = 100;  ///< alive while >= 0
  int Demage = 10;
  AudioClipPtr shootClip, reloadClip, painClip1, painClip2, DyingClip;
  AudioClipPtr OyeClip1;          ///< the shout on first spotting the player
  AudioClipPtr notefy;            ///< the warning within 50 units
  Ref<SceneNode> EnemyWaringMsg;  ///< the HUD warning shared by every bot
  float sideSpeed = 0.5f;
  bool CanCrouch = false;
  float shootAccuricy = 1;
  Ref<SceneNode> head;  ///< the bot's head bone, set at start (auto-aim reads it)
  float shootDistance = 15;
  bool sided = true;
  float ShootTime = 0, miniShootTime = 0.2f, MaxShootTime = 1.5f;
  int coin = 15;
  /// Sight level of detail for a crowd: off (0) casts the sight ray every
  /// frame. Otherwise a bot farther than `sightNear` units from the player
  /// casts it at most every `sightMaxInterval` seconds at the end of the
  /// ray's reach (proportionally less nearer) and holds what the last ray saw
  /// in between; `sightPhase` (0 to 1) staggers the bots of a crowd so their
  /// rays spread over the frames.
  float sightMaxInterval = 0;
  float sightNear = 10;
  float sightPhase = 0;
  /// The sight ray's reach.
  static constexpr float kSightRange = 50;

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;

  // Perception and movement.
  void BasicMovement();
  void DetectPlayer();
  Vec3 RandomNavmeshLocation(float radius);
  Vec3 RandomLocationNearPlayer(float radius);
  TimedRoutine side();

  // Combat and death.
  void TakeDamage(Vec3 location, Vec3 direction, float damage) override;
  void shoot();
  void DrawShoot(Vec3 destination, Vec3 targetNormal, SceneNode* parent, bool placeSparks,
                 bool placeBulletHole, bool BLOOD);
  void EndReloadWeapon();
  void Dance();
  TimedRoutine die();

  // The player's auto-aim: alive while HEALTH >= 0, pulled towards the head.
  float AimHealth() const override { return HEALTH; }
  SceneNode* AimHead() const override;

  // Read-only views for tests, the census and the HUD.
  bool alerted() const { return action; }
  bool detected() const { return Detected; }
  bool enableEnemy() const { return EnableEnemy; }
  /// The sight ray found the player in the last movement step.
  bool engaging() const { return seen_; }
  bool dancing() const { return dancing_; }
  int pursuitFrames() const { return count; }
  Vec3 destination() const { return target; }
  float targetDistance() const { return dist; }
  float desiredSpeed() const { return speed; }
  float desiredStrafe() const { return h; }
  float headForward() const { return angleZ; }
  float jumpProgress() const { return jumping; }
  float jumpProgress2() const { return jumping1; }
  bool warningShown() const { return showW; }
  AnimationDriver* animator() const;
  NavAgent* agent() const;
  /// Test hooks: put the bot in a state the scene would reach by play.
  void set_target(Vec3 p) { target = p; }
  void set_alerted(bool on) { action = on; }

 private:
  SceneNode* FindPlayer() const;
  bool PlayerFiring() const;
  bool PlayerHealthBelowZero() const;
  /// Whether the sight ray from `eye` to `aimAt` finds the player (or, between
  /// the rays of the level of detail, whether the last one did).
  bool SightFindsPlayer(Vec3 eye, Vec3 aimAt);
  void AdvanceLinkJump();
  void Drive(float dt);
  void DropWeapon(float upwardForce);
  void PlayAt(const AudioClipPtr& clip, Vec3 where, float volume);
  float SfxVolume() const;

  Ref<AnimationDriver> anim;
  Ref<SceneNode> TarHead;
  Vec3 colExtents;
  Ref<NavAgent> Ai;
  Vec3 target;
  Ref<RigidBody> rig;
  bool action = false;
  Ref<AudioSource> audio;
  Ref<AnimationDriver> tarAnimator;
  Ref<SavePlayerData> playerData;
  Ref<AimSolver> AimIk;
  Ref<LookAtSolver> lookAt;
  int count = 0;
  Quat look;
  float angleZ = 0;
  float dist = 0;
  float speed = 0;
  float jumping = 0, jumping1 = 0;
  Vec3 jumpDirection;
  Vec3 jumpStart_, jumpEnd_;  // the link's ends, kept while the agent waits on it
  bool Detected = false;
  bool EnableEnemy = false;
  float wTime = 0;
  bool showW = false;
  float h = 0;
  bool seen_ = false;
  bool sightHeld_ = false;  // what the last sight ray found
  double sightNext_ = -1;   // game time of the next sight ray; -1: the next frame
  bool dancing_ = false;
  mutable Ref<Component> playerHealth_;  // the player's health holder, found once
};

}  // namespace isl
