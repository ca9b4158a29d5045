/*
 * Update reads the buttons and calls ShootWeapon, which casts the ray, applies damage, draws the
 * effects and starts a timed cycle. ShotDecay runs that cycle down frame by frame and fires the
 * repeats of bursts and automatic weapons. Every change of slot goes through ChangeWeapon, the one
 * place that sets activeWeapon, so holsters, grips, animation and crosshair follow it. While
 * aiming, OnAnimatorIK bends the spine and chest, and LateUpdate then turns the weapon itself.
 * Start must come first: it hashes the animation parameter names and records the bone rotations
 * that the aiming pose is built on.
 */
#include "player/ShootBehaviour.hpp"

#include <exception>

#include "platform/animation/AnimationDriver.hpp"
#include "platform/animation/Skeleton.hpp"
#include "platform/app/Application.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/TouchControls.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/scene/SceneNode.hpp"
#include "platform/ui/Button.hpp"
#include "player/AimBehaviour.hpp"
#include "player/BasicBehaviour.hpp"
#include "player/HandsManager.hpp"
#include "player/HealthManager.hpp"
#include "player/ShotCast.hpp"
#include "player/ThirdPersonOrbitCam.hpp"
#include "profile/SavePlayerData.hpp"

namespace isl {

namespace {
// The animation layer whose IK pass poses the upper body; calls for other layers are ignored.
constexpr int kAimLayer = 2;

// A missing bone counts as unrotated.
Vec3 LocalEuler(const Ref<SceneNode>& n) {
  return n ? n->localEulerAngles() : Vec3{};
}
}  // namespace

void ShootBehaviour::Awake() {
  GenericBehaviour::Awake();
  DefineOperation("EndReloadWeapon", [this] { EndReloadWeapon(); });
}

void ShootBehaviour::Start() {
  playerData = app().FindObjectOfType<SavePlayerData>();
  weaponTypeInt = AnimationDriver::StringToHash("Weapon");
  changeWeaponTrigger = AnimationDriver::StringToHash("ChangeWeapon");
  shootingTrigger = AnimationDriver::StringToHash("Shooting");
  coveringBool = AnimationDriver::StringToHash("Cover");
  aimBool = AnimationDriver::StringToHash("Aim");
  blockedAimBool = AnimationDriver::StringToHash("BlockedAim");
  reloadBool = AnimationDriver::StringToHash("Reload");
  // Slots begin empty here, so weapons have to be added after this first frame.
  for (auto& w : weapons) w = nullptr;
  aimBehaviour = node().GetComponent<AimBehaviour>();
  anim_ = node().GetComponentInChildren<AnimationDriver>(true);

  if (AnimationDriver* a = anim_.get()) {
    // A skeleton without a neck bone uses the parent of its head instead.
    SceneNode* neck = a->GetBoneTransform(HumanBone::Neck);
    if (!neck)
      if (SceneNode* head = a->GetBoneTransform(HumanBone::Head)) neck = head->parent();
    hips = a->GetBoneTransform(HumanBone::Hips);
    spine = a->GetBoneTransform(HumanBone::Spine);
    chest = a->GetBoneTransform(HumanBone::Chest);
    rightHand = a->GetBoneTransform(HumanBone::RightHand);
    leftArm = a->GetBoneTransform(HumanBone::LeftUpperArm);
    // These local rotations are the reference pose for OnAnimatorIK, so they are taken once,
    // before any aiming has bent the bones.
    if (SceneNode* h = hips.get())
      if (SceneNode* root = h->parent()) initialRootRotation = root->localEulerAngles();
    initialHipsRotation = LocalEuler(hips);
    initialSpineRotation = LocalEuler(spine);
    initialChestRotation = LocalEuler(chest);
    if (neck) {
      castRelativeOrigin = neck->position() - node().position();
      if (SceneNode* hand = rightHand.get())
        distToHand = 1.5f * Distance(hand->position(), neck->position());
    }
  }
  // Saved before SetCrosshair overwrites the same field, so it can be restored when the hands are
  // empty.
  if (AimBehaviour* aim = aimBehaviour.get()) originalCrosshair = aim->crosshair;
  shotDecay = originalShotDecay;
  // The player's own colliders never stop its shots.
  shotMask_ = shots::kShotMask;
}

bool ShootBehaviour::AnimBool(int id) const {
  AnimationDriver* a = anim_.get();
  return a && a->GetBool(id);
}

// AddWeapon fills only slots 1 and 2, so slot 0 gives null just as an index out of range does.
InteractiveWeapon* ShootBehaviour::weapon(int slot) const {
  return slot >= 0 && slot < kSlots ? weapons[slot].get() : nullptr;
}

// Unarmed also reads as Ammo_9, so callers check getWeaponId first, as fillAmmoToGun does.
BulletType ShootBehaviour::getCurrentBulletType() const {
  InteractiveWeapon* w = weaponInHand();
  return w ? w->bulletType : BulletType::Ammo_9;
}

int ShootBehaviour::GetBullets() const {
  InteractiveWeapon* w = weaponInHand();
  return w ? w->getBullet() : 0;
}

// Sets the reserve to bb; it does not add to it.
void ShootBehaviour::FillBullets(int bb) {
  if (InteractiveWeapon* w = weaponInHand()) {
    w->setBullet(bb);
    w->UpdateHud();
  }
}

void ShootBehaviour::EndReloadWeapon() {
  // Cleared even with no weapon in hand, because ShootWeapon refuses to fire while this flag is
  // set.
  if (AnimationDriver* a = anim_.get()) a->SetBool(reloadBool, false);
  if (InteractiveWeapon* w = weaponInHand()) w->EndReload();
}

SceneNode* ShootBehaviour::CameraNode() const {
  if (BasicBehaviour* m = behaviourManager.get())
    if (SceneNode* cam = m->playerCamera.get()) return cam;
  Camera* main = Camera::main(app());
  return main ? &main->node() : nullptr;
}

void ShootBehaviour::SetCrosshair(const TexturePtr& t) {
  if (AimBehaviour* aim = aimBehaviour.get()) aim->crosshair = t;
}

void ShootBehaviour::AddWeapon(InteractiveWeapon& w) {
  if (SceneNode* holder = GunHolder.get()) {
    w.node().SetParent(holder, false);
    w.node().set_localPosition({});
    w.node().set_localRotation(Quat::Identity());
  }
  // A type missing from the map goes to slot 1.
  auto it = slotMap.find(w.type);
  int s = it == slotMap.end() ? 1 : it->second;
  // The slot's previous weapon is dropped, unless the same weapon is being added again.
  if (InteractiveWeapon* old = weapons[s].get(); old && old != &w) old->Drop();
  weapons[s] = &w;
  ChangeWeapon(activeWeapon, s);
}

void ShootBehaviour::dropWeapon() {
  if (activeWeapon < 1) return;
  // Kept because ChangeWeapon resets activeWeapon. The order matters: the reload ends while the
  // weapon is still in hand, ChangeWeapon still needs the slot filled to put the weapon away, and
  // only then is it dropped and the slot cleared.
  const int slot = activeWeapon;
  InteractiveWeapon* w = weapons[slot].get();
  EndReloadWeapon();
  ChangeWeapon(activeWeapon, 0);
  if (w) w->Drop();
  weapons[slot] = nullptr;
}

int ShootBehaviour::SelectWeapon(int id) {
  int was = activeWeapon;
  ChangeWeapon(activeWeapon, id);
  return was;
}

void ShootBehaviour::ChangeWeapon(int oldWeapon, int newWeapon) {
  if (oldWeapon >= 1)
    if (InteractiveWeapon* old = weapon(oldWeapon)) {
      // The holster is chosen by node name, not by type: the name has to begin with "Pistol".
      bool pistol = old->node().name().rfind("Pistol", 0) == 0;
      if (SceneNode* holster = (pistol ? PistolHolder : RfileHolder).get()) {
        old->node().SetParent(holster, false);
        old->node().set_localPosition({});
        old->node().set_localEulerAngles({});
      }
      gunMuzzle = nullptr;
      old->Toggle(false);
    }
  // An index out of range means empty hands, and an empty slot passes the request on. With only
  // slot 1 filled, asking for 2 wraps to 0; with only slot 2 filled, asking for 1 gives 2.
  int index = newWeapon < 0 || newWeapon >= kSlots ? 0 : newWeapon;
  while (index > 0 && !weapons[index]) index = (index + 1) % kSlots;
  InteractiveWeapon* now = weapon(index);
  if (index > 0 && now) {
    if (SceneNode* holder = GunHolder.get()) {
      now->node().SetParent(holder, false);
      now->node().set_localPosition({});
      now->node().set_localEulerAngles({});
    }
    // May find nothing; ShootWeapon then uses the weapon's own node as the muzzle.
    gunMuzzle = now->node().Find("muzzle");
    now->Toggle(true);
    // The hands reach for this weapon's grips.
    if (HandsManager* hands = node().GetComponent<HandsManager>()) {
      hands->lf = now->node().Find("lf");
      hands->rf = now->node().Find("rf");
      hands->rfElbow = now->node().Find("rfElbow");
    }
  }
  // The resolved index is what counts from here: if it equals the old slot, no change animation is
  // triggered.
  activeWeapon = index;
  if (activeWeapon != oldWeapon)
    if (AnimationDriver* a = anim_.get()) {
      a->SetTrigger(changeWeaponTrigger);
      a->SetInteger(weaponTypeInt, now ? static_cast<int>(now->type) : 0);
    }
  SetCrosshair(activeWeapon > 0 ? aimCrosshair : originalCrosshair);
}

void ShootBehaviour::Update() {
  TouchControls& in = app().input();
  AnimationDriver* a = anim_.get();
  // isShooting holds back further shots while the trigger is down. Without the aim button it is
  // cleared each frame, so a held automatic weapon that was refused because the aiming pose was
  // not up yet can try again.
  if (!in.GetButton(controls::kAim)) isShooting = false;
  // Hip fire raises the aiming pose.
  if (in.GetButton(shootButton))
    if (AimBehaviour* aim = aimBehaviour.get()) aim->Shoot();

  // The pick button takes the top entry of the pick-up list, as a tap on it would.
  if (in.GetButtonDown(pickButton)) TakeFirstListed();

  InteractiveWeapon* w = weaponInHand();
  // One weapon action per frame at most, in this order of priority: fire, trigger release, reload,
  // then drop or change.
  bool done = false;
  const bool climbing = a && a->IsInTag(0, "Climb");
  // burstShotCount returns to 0 late in the cycle, so this branch only starts a series; ShotDecay
  // fires the repeats.
  if (in.GetButton(shootButton) && !isShooting && activeWeapon >= 1 && w && burstShotCount == 0 &&
      !climbing) {
    bool fire = w->mode == WeaponMode::AUTO || in.GetButtonDown(shootButton);
    if (fire) {
      isShooting = true;
      ShootWeapon(activeWeapon);
    }
    done = true;
  }
  if (!done && isShooting && !in.GetButton(shootButton)) {
    isShooting = false;
    done = true;
  }
  // An empty magazine reloads without a button press. The round count keeps a weapon with nothing
  // left out of this branch, so it can still be dropped or changed.
  if (!done && activeWeapon >= 1 && w && (in.GetButtonUp(reloadButton) || w->getMag() == 0) &&
      w->getMag() + w->getBullet() >= 1) {
    if (w->StartReload()) {
      SceneNode* at = gunMuzzle ? gunMuzzle.get() : &w->node();
      if (w->reloadSound) PlayClipAtPoint(app(), w->reloadSound, at->position(), 0.5f);
      if (a) a->SetBool(reloadBool, true);
    }
    done = true;
  }
  if (!done) {
    if (in.GetButton(dropButton) && activeWeapon >= 1) {
      dropWeapon();
    } else if (in.GetButtonDown(changeButton) && !isChangingWeapon) {
      // The flag allows one change per press. With both slots filled the order is 0, 1, 2 and back
      // to 0.
      isChangingWeapon = true;
      ChangeWeapon(activeWeapon, (activeWeapon + 1) % kSlots);
    } else if (in.GetButtonUp(changeButton)) {
      isChangingWeapon = false;
    }
  }
  if (isShotAlive) ShotDecay();
  // Read last, so the firing code above works with the aiming state of the previous frame.
  isAiming_ = AnimBool(aimBool);
}

void ShootBehaviour::TakeFirstListed() {
  SceneNode* content = app().Find(std::string(PickupList::kRootPath) + "/Viewport/Content");
  if (!content || !content->activeInHierarchy()) return;
  for (auto& child : content->children()) {
    // An entry already taken but not yet removed is passed over, so a second press reaches the
    // next one.
    if (!child->activeSelf() || child->pendingDestroy()) continue;
    if (Button* b = child->GetComponent<Button>()) {
      b->onClick.Invoke();
      return;
    }
  }
}

void ShootBehaviour::ShootWeapon(int slot) {
  InteractiveWeapon* w = weapon(slot);
  // Refusal leaves the counters and timer untouched, which is how ShotDecay can tell whether a
  // shot was fired.
  if (!w || !isAiming_ || isAimBlocked || AnimBool(reloadBool) || w->getMag() <= 0) return;
  w->Shoot();
  isShooting = true;
  ++burstShotCount;
  ++shotsFired_;
  AnimationDriver* a = anim_.get();
  if (a) a->SetTrigger(shootingTrigger);
  SetCrosshair(shootCrosshair);
  ThirdPersonOrbitCam* cam = behaviourManager ? behaviourManager->GetCamScript() : nullptr;
  if (cam) cam->BounceVertical(w->recoilAngle);

  SceneNode* camNode = CameraNode();
  SceneNode* muzzle = gunMuzzle ? gunMuzzle.get() : &w->node();
  if (camNode) {
    // Spread is sideways only. At the default 0.02, the largest lean is about 1 unit at a distance
    // of 50.
    float e = app().random().Range(-shotErrorRate, shotErrorRate);
    Vec3 dir = (camNode->forward() + camNode->right() * e).Normalized();
    // The ray starts at the camera, so it follows the view; the muzzle only places effects and
    // sound.
    Vec3 origin = camNode->position();
    ShotHit hit;
    bool got = CastShot(app(), origin, dir, w->range, shotMask_, hit);
    // A hit on the player's own hierarchy is treated as a miss, with the tracer drawn to full
    // range.
    if (got && hit.node && hit.node != &node() && !hit.node->IsChildOf(node())) {
      bool enemy = false;
      // A tagged target without a HealthManager is logged and the shot carries on. The enemy flag
      // is already set by then, so blood is still drawn.
      try {
        if (hit.node->CompareTag("Enemy")) {
          enemy = true;
          SceneNode* body = hit.body ? hit.body : hit.node;
          HealthManager* target = body->GetComponentInParent<HealthManager>();
          if (!target) target = hit.node->GetComponentInParent<HealthManager>();
          if (!target)
            throw std::runtime_error("shot hit '" + hit.node->Path() +
                                     "' tagged Enemy that has no HealthManager");
          target->TakeDamage(hit.point, dir, w->bulletDamage);
        }
      } catch (const std::exception& ex) {
        Log::Error(ex.what());
      }
      DrawShoot(muzzle, hit.point, hit.normal, true, enemy);
    } else {
      DrawShoot(muzzle, origin + dir * w->range, -dir, false, false);
    }
  }
  float volume = playerData ? playerData->SFX : 1.0f;
  if (w->shotSound) PlayClipAtPoint(app(), w->shotSound, muzzle->position(), volume);
  // Position and volume are fixed at the moment of firing, so the case is heard where the shot was
  // made even if the player has moved on.
  if (shellSound)
    Invoke("ShellDrop", 0.35f, [this, at = muzzle->position() + Vec3::Down() * 1.2f, volume] {
      PlayClipAtPoint(app(), shellSound, at, 0.4f * volume);
    });
  // Restarts the cycle for repeats as well as first shots.
  isShotAlive = true;
  shotDecay = originalShotDecay;
}

void ShootBehaviour::DrawShoot(SceneNode* muzzle, Vec3 destination, Vec3 normal, bool impact,
                               bool onEnemy) {
  if (!muzzle) return;
  if (ParticleSystem* flash = muzzle->GetComponentInChildren<ParticleSystem>()) flash->Emit(2);
  // The flash is one reused node that ShotDecay hides again, while tracer and impact are fresh
  // copies for each shot.
  if (SceneNode* f = muzzleFlash.get()) {
    f->SetPositionAndRotation(muzzle->position(), muzzle->rotation());
    f->SetActive(true);
  }
  auto spawn = [&](const Ref<SceneNode>& templ, Vec3 at, Quat rot) {
    SceneNode* t = templ.get();
    if (!t) return;
    SceneNode& copy = app().Instantiate(*t);
    // Placed before it is activated, so the copy does not appear at the template's position first.
    copy.SetPositionAndRotation(at, rot);
    copy.SetActive(true);
    if (ParticleSystem* ps = copy.GetComponent<ParticleSystem>()) ps->Play();
  };
  // The tracer starts a unit ahead of the muzzle and flies at what was hit.
  Vec3 start = muzzle->position() + muzzle->forward();
  Vec3 toward = destination - start;
  // A target almost exactly at the tracer's start gives no usable direction, so the muzzle's
  // rotation stands in.
  spawn(shot, start, toward.SqrLength() > 1e-6f ? Quat::LookRotation(toward) : muzzle->rotation());
  if (impact) spawn(onEnemy ? blood : sparks, destination, Quat::LookRotation(normal));
}

// With a burstSize of 3, counts 1 and 2 ask for another shot and 3 ends the burst.
bool ShootBehaviour::WantsRepeat(const InteractiveWeapon& w) const {
  return (w.mode == WeaponMode::AUTO && app().input().GetButton(shootButton)) ||
         (w.mode == WeaponMode::BURST && burstShotCount < w.burstSize);
}

// The timer falls from 0.5. At 0.4 the shot's visuals end, slightly lower a repeat may fire, and
// at 0.2 the cycle closes. With a rate factor of 1 and frames of 0.02 s, the repeat mark is 0.36,
// so automatic shots come about 0.14 s apart; a higher factor shortens that.
void ShootBehaviour::ShotDecay() {
  InteractiveWeapon* w = weaponInHand();
  // With no weapon in hand the last factor stays, so a cycle still runs out after the weapon is
  // dropped.
  if (w) shotRateFactor = w->shotRateFactor;
  ThirdPersonOrbitCam* cam = behaviourManager ? behaviourManager->GetCamScript() : nullptr;
  if (shotDecay <= 0.2f) {
    // A long frame (a slow device) can jump over the repeat mark: a held
    // automatic weapon or an unfinished burst fires now rather than stop.
    const int fired = shotsFired_;
    if (w && WantsRepeat(*w)) ShootWeapon(activeWeapon);
    // A new shot has reset the timer, and going on would end the cycle it just started. If the
    // shot was refused, for example on an empty magazine, the cycle closes below.
    if (shotsFired_ != fired) return;
    isShotAlive = false;
    if (cam) cam->BounceVertical(0);
    burstShotCount = 0;
    return;
  }
  const float dt = app().time().deltaTime();
  shotDecay -= shotRateFactor * dt;
  if (shotDecay > 0.4f) return;
  SetCrosshair(activeWeapon > 0 ? aimCrosshair : originalCrosshair);
  if (SceneNode* f = muzzleFlash.get()) f->SetActive(false);
  if (!w) return;
  // Applied on each frame from the 0.4 mark until the cycle ends or a new shot restarts it.
  if (cam) cam->BounceVertical(-0.1f * w->recoilAngle);
  if (shotDecay > 0.4f - 2 * dt) return;
  if (WantsRepeat(*w)) {
    ShootWeapon(activeWeapon);
  } else if (w->mode != WeaponMode::BURST) {
    // Frees the trigger early for single shots. A burst keeps its count until the cycle closes,
    // which makes the pause after it longer.
    burstShotCount = 0;
  }
}

void ShootBehaviour::OnAnimatorIK(int layer) {
  if (layer != kAimLayer) return;
  InteractiveWeapon* w = weaponInHand();
  AnimationDriver* a = anim_.get();
  SceneNode* camNode = CameraNode();
  if (!isAiming_ || !w || isAimBlocked || !a || !camNode) return;
  SceneNode *hipsBone = hips.get(), *spineBone = spine.get(), *chestBone = chest.get();
  if (!hipsBone || !spineBone || !chestBone) return;
  // The layer count is tested before the weight, so the weight of a layer that does not exist is
  // not requested.
  armsRotation = a->IsInState(0, "CrouchLoco") && a->layerCount() > kAimLayer &&
                         a->GetLayerWeight(kAimLayer) == 0
                     ? -16.0f
                     : armY;
  // Only the body's heading is used. Combined with the recorded rotations it gives the spine a
  // steady world rotation, whatever the current animation does to the hips.
  Quat yaw = Quat::Euler(0, node().eulerAngles().y, 0);
  Quat spineWorld = yaw * Quat::Euler(initialRootRotation) * Quat::Euler(initialHipsRotation) *
                    Quat::Euler(initialSpineRotation);
  // A world rotation becomes local by undoing the parent's, which takes the spine to be a direct
  // child of the hips.
  spineBone->set_localRotation(hipsBone->rotation().Inverse() * spineWorld);
  const Vec3 right = node().right();
  float pitch = camNode->eulerAngles().x;
  // A camera pitch of 10 with armY at 0 tilts the chest by 10 degrees; in the crouching case it is
  // 10 - 16 = -6.
  Quat r = Quat::AngleAxis(pitch + armsRotation, right);
  if (w->type == WeaponType::LONG)
    r = r * Quat::AngleAxis(9, right) * Quat::AngleAxis(20, node().up());
  Quat chestWorld = r * spineWorld * Quat::Euler(initialChestRotation);
  // Uses the spine rotation set above, so the spine has to be posed before the chest.
  chestBone->set_localRotation(spineBone->rotation().Inverse() * chestWorld);
}

void ShootBehaviour::LateUpdate() {
  InteractiveWeapon* w = weaponInHand();
  // The weapon in hand points at what the camera looks at while aiming, and
  // low ahead of the body otherwise, whatever the hand bone's own axes.
  if (SceneNode* holder = GunHolder.get(); holder && w) {
    SceneNode* cam = CameraNode();
    if (isAiming_ && cam) {
      // Aiming at a point 60 units ahead makes the weapon's line meet the camera's there, although
      // the holder sits to one side of it.
      Vec3 target = cam->position() + cam->forward() * 60.0f;
      Vec3 along = target - holder->position();
      if (along.SqrLength() > 1e-6f) holder->set_rotation(Quat::LookRotation(along));
    } else {
      holder->set_rotation(node().rotation() * Quat::Euler(40, -15, 0));
    }
  }
  // The correction is added to the arm's current angles, so it relies on the animation setting the
  // arm anew each frame; otherwise it would build up.
  if (isAiming_ && w && w->type == WeaponType::SHORT) {
    if (SceneNode* arm = leftArm.get())
      arm->set_localEulerAngles(arm->localEulerAngles() + LeftArmShortAim);
  } else if (!isAiming_ && AnimBool(coveringBool) &&
             AnimBool(AnimationDriver::StringToHash("Crouch"))) {
    if (SceneNode* hand = rightHand.get())
      hand->set_localRotation(hand->localRotation() * Quat::Euler(RightHandCover));
  }
}

void ShootBehaviour::WriteTrace(nlohmann::json& line) const {
  nlohmann::json& p = line["player"];
  InteractiveWeapon* w = weaponInHand();
  // Unarmed still writes an empty label and zeros, so each line has the same keys.
  p["weapon"] = w ? w->label : std::string();
  p["mag"] = w ? w->getMag() : 0;
  p["reserve"] = w ? w->getBullet() : 0;
  p["shots"] = shotsFired_;
}

}  // namespace isl
