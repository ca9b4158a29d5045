// The player's weapon holder. Three slots (0 empty hands, 1 SHORT, 2 LONG);
// fires by ray from the camera in semi, burst and automatic modes, resolves
// hits (damage through HealthManager on targets tagged "Enemy"), draws the
// muzzle flash, tracer and impact effects, reloads, switches, holsters and
// drops weapons, and poses the upper body so the weapon points where the
// camera looks. It works from its own per-frame update; it does not register
// with the behaviour manager.
#pragma once

#include <array>
#include <map>
#include <string>

#include <cstdint>
#include "platform/app/TraceSource.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/core/Math.hpp"
#include "platform/render/Texture.hpp"
#include "platform/scene/Ref.hpp"
#include "player/ControlNames.hpp"
#include "player/GenericBehaviour.hpp"
#include "player/InteractiveWeapon.hpp"

namespace isl {

class AimBehaviour;
class AnimationDriver;
class SavePlayerData;
class SceneNode;

class ShootBehaviour : public GenericBehaviour, public TraceSource {
 public:
  ISL_CLONEABLE(ShootBehaviour)
  ShootBehaviour() : GenericBehaviour(CodeOf<ShootBehaviour>()) {}
  ShootBehaviour(const ShootBehaviour& o) = default;

  using WeaponType = InteractiveWeapon::WeaponType;
  using WeaponMode = InteractiveWeapon::WeaponMode;

  std::string shootButton = controls::kFire;
  /// Takes the top entry of the pick-up list (keyboards and replays; a tap
  /// on the list does the same).
  std::string pickButton = controls::kPick;
  std::string changeButton = controls::kChange;
  std::string reloadButton = controls::kReload;
  std::string dropButton = controls::kDrop;
  /// Crosshair while armed; crosshair right after a shot.
  TexturePtr aimCrosshair, shootCrosshair;
  /// Effect templates: muzzle flash (shown on a shot, hidden at the 0.4 mark
  /// of the cycle), tracer, impact sparks, blood.
  Ref<SceneNode> muzzleFlash, shot, sparks, blood;
  /// The spent case landing, a moment after each shot.
  AudioClipPtr shellSound;
  int maxBulletHoles = 50;
  /// Lateral spread: each shot leans by up to this fraction of the camera's right.
  float shotErrorRate = 0.02f;
  /// Extra pitch of the chest while aiming (set on every IK pass).
  float armsRotation = 8;
  /// Left upper-arm correction (Euler) while aiming a SHORT weapon.
  Vec3 LeftArmShortAim;
  Vec3 RightHandCover;
  Ref<SceneNode> GunHolder;     ///< the hand attachment of the weapon in use
  Ref<SceneNode> RfileHolder;   ///< holster for long weapons
  Ref<SceneNode> PistolHolder;  ///< holster for pistols
  /// Chest pitch offset while aiming.
  float armY = 0;

  static constexpr int kSlots = 3;

  void AddWeapon(InteractiveWeapon& w);
  /// Drops the weapon in hand; nothing when unarmed.
  void dropWeapon();
  /// ChangeWeapon(activeWeapon, id); returns the slot that was in hand.
  int SelectWeapon(int id);
  int getWeaponId() const { return activeWeapon; }
  BulletType getCurrentBulletType() const;
  /// Reserve of the weapon in hand (0 when unarmed).
  int GetBullets() const;
  void FillBullets(int bb);
  /// Clears "Reload" and refreshes the HUD (raised by the reload clip's end).
  void EndReloadWeapon();

  InteractiveWeapon* weapon(int slot) const;
  InteractiveWeapon* weaponInHand() const { return weapon(activeWeapon); }
  bool isAiming() const { return isAiming_; }
  bool shotAlive() const { return isShotAlive; }
  int burstShots() const { return burstShotCount; }
  /// Shots fired since the start (for the HUD, the trace and tests).
  int shotsFired() const { return shotsFired_; }
  int32_t shotMask() const { return shotMask_; }

  void Awake() override;
  void RemapRefs(const CloneMap& m) override {
    GenericBehaviour::RemapRefs(m);
    m.Remap(muzzleFlash, shot, sparks, blood, GunHolder, RfileHolder, PistolHolder, weapons,
            gunMuzzle, hips, spine, chest, rightHand, leftArm, aimBehaviour, anim_, playerData);
  }
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnAnimatorIK(int layer) override;
  void WriteTrace(nlohmann::json& line) const override;

 private:
  void ChangeWeapon(int oldWeapon, int newWeapon);
  void TakeFirstListed();
  void ShootWeapon(int slot);
  void DrawShoot(SceneNode* muzzle, Vec3 destination, Vec3 normal, bool impact, bool onEnemy);
  void ShotDecay();
  /// A held automatic weapon, or a burst with shots left.
  bool WantsRepeat(const InteractiveWeapon& w) const;
  void SetCrosshair(const TexturePtr& t);
  SceneNode* CameraNode() const;
  bool AnimBool(int id) const;

  int activeWeapon = 0;
  int weaponTypeInt = 0, changeWeaponTrigger = 0, shootingTrigger = 0, coveringBool = 0,
      aimBool = 0, blockedAimBool = 0, reloadBool = 0;
  std::array<Ref<InteractiveWeapon>, kSlots> weapons;
  bool isAiming_ = false;
  bool isAimBlocked = false;
  Ref<SceneNode> gunMuzzle;
  float distToHand = 0;
  Vec3 castRelativeOrigin;
  std::map<WeaponType, int> slotMap{{WeaponType::SHORT, 1}, {WeaponType::LONG, 2}};
  Ref<SceneNode> hips, spine, chest, rightHand, leftArm;
  Vec3 initialRootRotation, initialHipsRotation, initialSpineRotation, initialChestRotation;
  float shotDecay = 0;
  float originalShotDecay = 0.5f;
  float shotRateFactor = 1;
  int burstShotCount = 0;
  Ref<AimBehaviour> aimBehaviour;
  Ref<AnimationDriver> anim_;
  TexturePtr originalCrosshair;
  int32_t shotMask_ = 0;
  bool isShooting = false, isChangingWeapon = false, isShotAlive = false;
  Ref<SavePlayerData> playerData;
  int shotsFired_ = 0;
};

}  // namespace isl
