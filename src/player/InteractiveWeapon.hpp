// One weapon object. Lying in the world it offers itself in the pick-up list
// when the player is near; taken, it moves into the player's hands or
// holster. It carries its magazine and reserve, its slot kind, fire mode,
// damage, recoil, sounds and HUD sprite.
//
// The object's own children: "muzzle" (where shots and flashes start, with a
// particle system for the flash) and the hand grip points "rf", "lf",
// "rfElbow" the hand IK reaches for.
#pragma once

#include <string>

#include "loot/PickupList.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/ui/Graphic.hpp"
#include "player/BulletType.hpp"

namespace isl {

class AnimationDriver;
class BoxCollider;
class RigidBody;
class SceneNode;
class ShootBehaviour;
class SphereCollider;
class WeaponUIManager;

class InteractiveWeapon : public Behaviour {
 public:
  ISL_CLONEABLE(InteractiveWeapon)

  using BulletType = ::isl::BulletType;
  enum class WeaponType { NONE = 0, SHORT = 1, LONG = 2 };
  enum class WeaponMode { SEMI = 0, BURST = 1, AUTO = 2 };

  /// Display name; the weapon object takes it as its name at creation.
  std::string label;
  AudioClipPtr shotSound, reloadSound, pickSound, dropSound;
  /// Image on the weapon HUD.
  SpritePtr sprite;
  /// Speed of the shot cycle: an automatic weapon fires about every
  /// 0.1 / shotRateFactor s plus two frames.
  float shotRateFactor = 1;
  Vec3 rightHandPosition;
  Vec3 relativeRotation;
  /// Damage of one hit.
  float bulletDamage = 10;
  /// Camera kick per shot, degrees.
  float recoilAngle = 0;
  /// How far a shot reaches, world units.
  float range = 500;
  WeaponType type = WeaponType::NONE;
  WeaponMode mode = WeaponMode::SEMI;
  BulletType bulletType = BulletType::Ammo_9;
  /// Shots per press of a BURST weapon.
  int burstSize = 1;
  /// The pick-up list objects (PickViewRoot, ButtomSample; set or looked up).
  PickupList list;
  /// Listing distance.
  float showDist = 2;

  /// Scene set-up: bullets in the magazine and in reserve. The magazine
  /// capacity becomes the magazine count at creation.
  void SetLoad(int magazine, int reserve) {
    mag = magazine;
    totalBullets = reserve;
  }

  /// The list button's handler: takes the weapon when it may be taken.
  void OnClick();
  /// Back into the world, 1 unit above where it was held.
  void Drop();
  /// In hand (pick sound, HUD shown) or put away (HUD hidden).
  void Toggle(bool active);
  /// Refills the magazine from the reserve; false (and no sound) when full
  /// or with no reserve.
  bool StartReload();
  void EndReload();
  /// Takes one bullet for a shot; false with an empty magazine.
  bool Shoot();
  int getMag() const { return mag; }
  int getFullMag() const { return fullMag; }
  void ResetBullets();
  void setBullet(int i) { totalBullets = i; }
  int getBullet() const { return totalBullets; }
  void UpdateHud();
  /// Removes the list button.
  void Delete();
  void CreateInteractiveRadius(Vec3 center);

  bool pickable() const { return pickable_; }
  bool held() const;
  bool shown() const { return list.show; }
  BoxCollider* collider() const;
  RigidBody* body() const;

  void Start() override;
  void RemapRefs(const CloneMap& m) override {
    m.Remap(list, playerAnim, player, gameController, playerInventory, interactiveRadius, col,
            rbody, weaponHud);
  }
  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  bool Create();

  Ref<AnimationDriver> playerAnim;
  int mag = 0;
  int totalBullets = 0;
  int fullMag = 0;
  int maxBullets = 0;
  Ref<SceneNode> player;
  Ref<SceneNode> gameController;
  Ref<ShootBehaviour> playerInventory;
  Ref<SphereCollider> interactiveRadius;
  Ref<BoxCollider> col;
  Ref<RigidBody> rbody;
  Ref<WeaponUIManager> weaponHud;
  bool pickable_ = false;
  bool created_ = false;
};

}  // namespace isl
