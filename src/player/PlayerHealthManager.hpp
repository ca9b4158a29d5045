// The player's own health holder: health, helmet armour, aid kits and the
// five ammunition pools. Bots hurt the player through TakeDamage (with their
// own node, so the killer can celebrate), the safe zone through
// TakeDamageOne. Every tenth frame it tops up the reserve of the weapon in
// hand from the matching pool once that reserve is spent.
//
// There is one per match; it publishes itself on its first frame and is
// reached through Instance(app).
#pragma once

#include <array>

#include "platform/app/TraceSource.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Ref.hpp"
#include "player/BulletType.hpp"
#include "player/GenericBehaviour.hpp"

namespace isl {

class Application;
class AnimationDriver;
class AudioSource;
class SceneNode;
class ShootBehaviour;
class Slider;
class Text;

class PlayerHealthManager : public GenericBehaviour, public TraceSource {
 public:
  ISL_CLONEABLE(PlayerHealthManager)
  PlayerHealthManager() : GenericBehaviour(CodeOf<PlayerHealthManager>()) {}
  PlayerHealthManager(const PlayerHealthManager& o) = default;

  /// Health points; the player is dead below 0 (exactly 0 is alive).
  float Health = 100;
  /// Helmet armour; while above 0 it takes the damage instead of Health.
  float ExtraHelth = 0;
  AudioClipPtr painClip1, painClip2, painClip3;
  AudioClipPtr DyingClip;
  AudioClipPtr DestroyHelment;  ///< the helmet breaking
  AudioClipPtr Medcian;         ///< using an aid kit
  Ref<Slider> healthBar;
  /// Aid kit count; looked up at kAidkitTextPath when the scene sets none.
  Ref<Text> AidkitCountText;
  /// Health one aid kit gives back (up to 100).
  int AidKitPower = 60;
  Ref<Text> Ammo_9Text, Ammo_45Text, Ammo_556Text, Ammo_762Text, Ammo_12GuageText;
  /// Every damage call first sets Health to 100 (a test switch for scenes).
  bool TestMode = false;

  static constexpr const char* kAidkitTextPath =
      "TCX-FPP-Rig/TCX-Canvas/TCX-Panel/AidButton/HealthText";
  static constexpr int kMaxAidkits = 5;
  /// Aid kits are refused above this health.
  static constexpr float kHealBelow = 80;
  /// Pool limits and the amount one top-up moves, by BulletType.
  static constexpr std::array<int, kBulletTypeCount> kPoolLimit{400, 350, 300, 250, 100};
  static constexpr std::array<int, kBulletTypeCount> kTopUp{60, 60, 60, 60, 10};

  /// The instance that last ran its first frame on this application, or nullptr.
  static PlayerHealthManager* Instance(Application& app);

  /// A bot's hit: armour first, then health; pain sounds; on death the
  /// attacker's behaviours are asked to "Dance". The attacker (or, without
  /// one, the shot's line: location and direction) is kept for the HUD's
  /// damage direction. Works on a disabled component.
  void TakeDamage(Vec3 location, Vec3 direction, float damage, SceneNode* enimy);
  /// Damage without pain sounds or attacker (the safe zone).
  void TakeDamageOne(float damage);
  /// Adds to one pool, then cuts every pool back to its limit.
  void addAmmo(BulletType btype, int size);
  /// One more aid kit unless kMaxAidkits are carried; false when refused.
  bool addAIdkit();
  /// Uses one aid kit (raised by the healing animation).
  void addHealth();
  /// Tops up the reserve of the weapon in hand once it is spent.
  void fillAmmoToGun();
  /// Writes the five pools into their labels.
  void UpdateText();

  /// Hits from an attacker so far, and where the last one came from (the
  /// attacker's position, else the shot's origin): the HUD points there.
  int hitsTaken() const { return hitsTaken_; }
  Vec3 lastHitFrom() const { return lastHitFrom_; }

  int Aidkits() const { return Aidkits_; }
  void set_Aidkits(int n);
  bool KILLED() const { return KILLED_; }
  int Pool(BulletType t) const { return pools_[static_cast<int>(t)]; }
  void set_Pool(BulletType t, int n) { pools_[static_cast<int>(t)] = n; }

  void Awake() override;
  void RemapRefs(const CloneMap& m) override {
    GenericBehaviour::RemapRefs(m);
    m.Remap(healthBar, AidkitCountText, Ammo_9Text, Ammo_45Text, Ammo_556Text, Ammo_762Text,
            Ammo_12GuageText, playerAnim, audio, weapons);
  }
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void WriteTrace(nlohmann::json& line) const override;

 private:
  /// Armour or health takes the hit; true when it killed the player now.
  bool ApplyDamage(float damage);
  void Die();
  void RefreshBar();
  ShootBehaviour* Weapons() const;

  bool KILLED_ = false;
  int Aidkits_ = 0;
  int hitsTaken_ = 0;
  Vec3 lastHitFrom_;
  Ref<AnimationDriver> playerAnim;
  Ref<AudioSource> audio;
  Ref<ShootBehaviour> weapons;
  int weapaonID = 0;
  std::array<int, kBulletTypeCount> pools_{};
  bool addingMedkit = false;
  int tm = 0;
};

}  // namespace isl
