/*
 * Both damage calls go through ApplyDamage, and a fatal result leads to Die, which switches off
 * the character's behaviours and this component with them. Healing spans several frames: Update
 * triggers the animation, the animation raises addHealth, and Update gives the weapon back once
 * the "Healing" state has ended. Ammunition stays in pools_ until fillAmmoToGun moves a portion
 * into the weapon in hand. Start has to run first, since it publishes the instance and finds the
 * animation driver, audio source and weapon holder used by the rest.
 */
#include "player/PlayerHealthManager.hpp"

#include <algorithm>
#include <string>

#include "lobby/ClothManager.hpp"
#include "platform/animation/AnimationDriver.hpp"
#include "platform/app/Application.hpp"
#include "platform/app/RuntimeSystem.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/input/TouchControls.hpp"
#include "platform/scene/SceneNode.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "player/BasicBehaviour.hpp"
#include "player/ControlNames.hpp"
#include "player/HandsManager.hpp"
#include "player/ShootBehaviour.hpp"

namespace isl {

namespace {
// Keeps the current instance with the application instead of in a static variable.
struct PlayerHealthSlot : RuntimeSystem {
  explicit PlayerHealthSlot(Application&) {}
  Ref<PlayerHealthManager> instance;
};
}  // namespace

PlayerHealthManager* PlayerHealthManager::Instance(Application& app) {
  PlayerHealthSlot* slot = app.FindSystem<PlayerHealthSlot>();
  return slot ? slot->instance.get() : nullptr;
}

void PlayerHealthManager::Awake() {
  GenericBehaviour::Awake();
  // Raised by the healing animation part way through.
  DefineOperation("addHealth", [this] { addHealth(); });
}

void PlayerHealthManager::Start() {
  app().System<PlayerHealthSlot>().instance = this;
  if (!AidkitCountText)
    if (SceneNode* n = app().Find(kAidkitTextPath))
      AidkitCountText = n->GetComponentInChildren<Text>(true);
  RefreshBar();
  playerAnim = node().GetComponentInChildren<AnimationDriver>(true);
  audio = node().GetComponentInChildren<AudioSource>(true);
  weapons = node().GetComponentInChildren<ShootBehaviour>(true);
  UpdateText();
}

void PlayerHealthManager::OnDestroy() {
  // Cleared only while it still names this object, so an instance that has since taken over stays
  // published.
  if (PlayerHealthSlot* slot = app().FindSystem<PlayerHealthSlot>())
    if (slot->instance.get() == this) slot->instance = nullptr;
}

ShootBehaviour* PlayerHealthManager::Weapons() const {
  return weapons.get();
}

void PlayerHealthManager::set_Aidkits(int n) {
  Aidkits_ = std::clamp(n, 0, kMaxAidkits);
}

void PlayerHealthManager::RefreshBar() {
  if (Slider* bar = healthBar.get()) bar->set_value(Health);
}

bool PlayerHealthManager::ApplyDamage(float damage) {
  if (TestMode) Health = 100;
  // Armour of 10 hit for 30 ends at -20: the helmet goes and Health is untouched. The next hit
  // finds no armour above 0 and takes Health.
  if (ExtraHelth > 0) {
    ExtraHelth -= damage;
    // What the armour cannot take is lost with the helmet, not passed on.
    if (ExtraHelth <= 0) {
      if (ClothManager* cloth = node().GetComponentInChildren<ClothManager>(true))
        cloth->RemoveHelmet();
      if (AudioSource* a = audio.get(); a && DestroyHelment) a->PlayOneShot(DestroyHelment);
    }
  } else {
    Health -= damage;
  }
  // KILLED_ keeps hits on a dead player from reporting a second death.
  return Health < 0 && !KILLED_;
}

void PlayerHealthManager::TakeDamage(Vec3 location, Vec3 direction, float damage,
                                     SceneNode* enimy) {
  ++hitsTaken_;
  // Without an attacker the origin is estimated, 10 units back from the hit point along the shot.
  lastHitFrom_ = enimy ? enimy->position() : location - direction.Normalized() * 10.0f;
  bool dies = ApplyDamage(damage);
  int r = app().random().Range(0, 5);  // 0 to 4
  // Rolls 0 and 4 map to null, so two hits in five are silent even with all three clips set.
  const AudioClipPtr* pain[] = {nullptr, &painClip1, &painClip2, &painClip3, nullptr};
  if (pain[r] && *pain[r]) PlayClipAtPoint(app(), *pain[r], node().position(), 2);
  if (dies) {
    if (enimy)
      for (Behaviour* b : enimy->GetComponentsInChildren<Behaviour>(true))
        if (b->CallOperation("Dance")) break;
    Die();
  }
  RefreshBar();
}

void PlayerHealthManager::TakeDamageOne(float damage) {
  if (ApplyDamage(damage)) Die();
  RefreshBar();
}

void PlayerHealthManager::Die() {
  BasicBehaviour* manager = behaviourManager.get();
  // playerAnim is the fallback only when there is no manager.
  if (AnimationDriver* a = manager ? manager->GetAnim() : playerAnim.get()) a->SetBool("Die", true);
  ShootBehaviour* shooter = node().GetComponentInChildren<ShootBehaviour>(true);
  if (shooter) shooter->dropWeapon();
  if (DyingClip) PlayClipAtPoint(app(), DyingClip, node().position(), 2);
  if (shooter) shooter->set_enabled(false);
  // Locomotion, aiming and any other behaviour of the character stop with it.
  for (GenericBehaviour* g : node().GetComponentsInChildren<GenericBehaviour>(true))
    if (g != this && g != shooter) g->set_enabled(false);
  for (HandsManager* h : node().GetComponentsInChildren<HandsManager>(true)) h->set_enabled(false);
  for (BasicBehaviour* m : node().GetComponentsInChildren<BasicBehaviour>(true))
    m->set_enabled(false);
  // Healing and top-ups end with Update, but damage calls can still arrive; KILLED_ then stops Die
  // from running again.
  set_enabled(false);
  KILLED_ = true;
}

void PlayerHealthManager::Update() {
  app().set_targetFrameRate(300);
  if (Text* t = AidkitCountText.get()) t->text = std::to_string(Aidkits_);
  AnimationDriver* anim = playerAnim.get();
  const bool healing = anim && anim->IsInState(0, "Healing");
  // Only the trigger is set here. The kit is spent in addHealth, so a press alone costs nothing.
  if (app().input().GetButtonDown(controls::kAidkit) && Aidkits_ > 0 && Health <= kHealBelow &&
      !healing) {
    if (AudioSource* a = audio.get()) {
      a->clip = Medcian;
      a->Play();
    }
    if (anim) anim->SetTrigger("heal");
  }
  ShootBehaviour* w = weapons.get();
  // First frame of the healing state: the hands are emptied and shooting is off. SelectWeapon
  // returns the slot that was in use, kept for the way back.
  if (healing && !addingMedkit) {
    addingMedkit = true;
    if (w) {
      weapaonID = w->SelectWeapon(0);
      w->set_enabled(false);
    }
  }
  // First frame after the healing state, however it ended.
  if (addingMedkit && !healing) {
    if (w) w->set_enabled(true);
    if (AudioSource* a = audio.get()) a->Stop();
    addingMedkit = false;
    if (w) w->SelectWeapon(weapaonID);
  }
  // tm runs from 0 to 9, so a spent reserve waits at most nine further frames.
  if (tm == 0 && w && w->getWeaponId() >= 1) fillAmmoToGun();
  tm = (tm + 1) % 10;
}

void PlayerHealthManager::fillAmmoToGun() {
  ShootBehaviour* w = weapons.get();
  if (!w || w->getWeaponId() < 1 || w->GetBullets() != 0) return;
  int t = static_cast<int>(w->getCurrentBulletType());
  if (t < 0 || t >= kBulletTypeCount) return;
  int amount = kTopUp[t];
  // FillBullets overwrites the reserve, which loses nothing because it is 0 here. With a top-up of
  // 60, a pool of 150 gives 60 and keeps 90; a pool of 40 gives all 40.
  if (pools_[t] > amount) {
    w->FillBullets(amount);
    pools_[t] -= amount;
  } else {
    w->FillBullets(pools_[t]);
    pools_[t] = 0;
  }
  UpdateText();
}

void PlayerHealthManager::addAmmo(BulletType btype, int size) {
  int t = static_cast<int>(btype);
  if (t >= 0 && t < kBulletTypeCount) pools_[t] += size;
  // A pool of 380 with a limit of 400 that receives 60 ends at 400; the surplus is lost.
  for (int i = 0; i < kBulletTypeCount; ++i) pools_[i] = std::min(pools_[i], kPoolLimit[i]);
  UpdateText();
}

bool PlayerHealthManager::addAIdkit() {
  if (Aidkits_ >= kMaxAidkits) return false;
  ++Aidkits_;
  return true;
}

void PlayerHealthManager::addHealth() {
  if (Aidkits_ <= 0) return;  // the animation was not started by a kit
  --Aidkits_;
  // With the default 60, health 20 becomes 80, and 70 stops at 100.
  Health = std::min(Health + static_cast<float>(AidKitPower), 100.0f);
  RefreshBar();
}

void PlayerHealthManager::UpdateText() {
  // Must keep the index order of pools_, as the loop pairs label and pool by position.
  const Ref<Text>* labels[kBulletTypeCount] = {&Ammo_9Text, &Ammo_45Text, &Ammo_556Text,
                                               &Ammo_762Text, &Ammo_12GuageText};
  for (int i = 0; i < kBulletTypeCount; ++i)
    if (Text* t = labels[i]->get()) t->text = std::to_string(pools_[i]);
}

void PlayerHealthManager::WriteTrace(nlohmann::json& line) const {
  // ShootBehaviour writes its own keys into the same "player" object; indexing creates it if
  // absent, so either may write first.
  nlohmann::json& p = line["player"];
  p["health"] = Health;
  p["armour"] = ExtraHelth;
  p["kits"] = Aidkits_;
  p["pools"] = pools_;
}

}  // namespace isl
