/*
 * Moves a weapon between the world and the player's hands and keeps its ammunition. While it lies
 * free, Update lists it when the player comes near; the list button leads to OnClick, which hands
 * it to ShootBehaviour, and Drop puts it back. A kinematic body is the mark of a held weapon, read
 * through held(). Ammunition changes reach the HUD only through UpdateHud.
 */
#include "player/InteractiveWeapon.hpp"

#include "platform/animation/AnimationDriver.hpp"
#include "platform/app/Application.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/scene/SceneNode.hpp"
#include "player/ShootBehaviour.hpp"
#include "player/WeaponUIManager.hpp"

namespace isl {

namespace {
/// "Ignore Raycast": shots and probes pass through a weapon lying in the world.
constexpr int kIgnoreRaycastLayer = 2;
}  // namespace

bool InteractiveWeapon::Create() {
  // Nothing is set up until both list objects exist. Update looks them up and calls Create again.
  if (!list.PickViewRoot || !list.ButtomSample) return false;
  list.BindContent();
  if (!label.empty()) node().set_name(label);
  node().set_layer(kIgnoreRaycastLayer);
  for (auto& child : node().children()) child->set_layer(kIgnoreRaycastLayer);

  player = app().Find("Player");
  if (SceneNode* p = player.get()) {
    playerAnim = p->GetComponentInChildren<AnimationDriver>(true);
    playerInventory = p->GetComponent<ShootBehaviour>();
  }
  gameController = app().FindWithTag("GameController");
  SceneNode* hud = app().Find("ScreenHUD");
  if (!hud) Log::Error("No ScreenHUD canvas found. Create ScreenHUD inside the GameController");
  weaponHud = hud ? hud->GetComponent<WeaponUIManager>() : nullptr;

  col = node().GetComponentInChildren<BoxCollider>(true);
  // Create can run again when the list objects have to be looked up anew. A repeat must not enter
  // this block: it would take a partly used magazine, say 12 of 30, as the full capacity.
  if (!created_) {
    CreateInteractiveRadius(col ? col->center() : Vec3{});
    rbody = node().GetComponent<RigidBody>();
    if (!rbody) rbody = &node().AddComponent<RigidBody>();
    if (type == WeaponType::NONE) {
      Log::Warning("Set correct weapon slot ( 1 - small/ 2- big)");
      type = WeaponType::SHORT;
    }
    if (!node().Find("muzzle"))
      Log::Error(label +
                 " muzzle is not present. Create a game object named 'muzzle' as a child of this "
                 "game object");
    // The load present now becomes the limit for reloads and ResetBullets, so SetLoad has to come
    // first. SetLoad(30, 90) gives a capacity of 30 and a full reserve of 90.
    fullMag = mag;
    maxBullets = totalBullets;
    created_ = true;
  }
  return true;
}

void InteractiveWeapon::Start() {
  Create();
}

BoxCollider* InteractiveWeapon::collider() const {
  return col.get();
}
RigidBody* InteractiveWeapon::body() const {
  return rbody.get();
}

bool InteractiveWeapon::held() const {
  RigidBody* b = rbody.get();
  return b && b->isKinematic();
}

void InteractiveWeapon::Update() {
  if (!list.PickViewRoot || !list.ButtomSample) {
    Log::Warning("Finding PickViewRoot & ButtomSample");
    list.Ready(app(), false);
    Create();
    return;
  }
  SceneNode* p = player.get();
  if (!p) return;
  float d = Distance(node().position(), p->position());
  if (d < showDist && !list.show && !held()) {
    ShootBehaviour* inv = playerInventory.get();
    // Decided once, at the moment of listing. If ShootBehaviour is missing or disabled then, the
    // weapon is still listed but OnClick does not take it.
    pickable_ = inv && inv->isActiveAndEnabled();
    // The callback keeps a Ref rather than a bare pointer, so a click that arrives after the
    // weapon is gone does nothing.
    list.Show(app(), [self = Ref<InteractiveWeapon>(this)] {
      if (self) self->OnClick();
    });
  } else if (d > showDist && list.show) {
    Delete();
    list.show = false;
    pickable_ = false;
  }
}

void InteractiveWeapon::OnClick() {
  if (AnimationDriver* a = playerAnim.get()) a->SetTrigger("Pickup");
  if (!pickable_) return;
  ShootBehaviour* inv = playerInventory.get();
  if (!inv) return;
  // This also makes held() true, which keeps Update from listing the weapon while it is carried.
  if (RigidBody* b = rbody.get()) b->set_isKinematic(true);
  if (BoxCollider* c = col.get()) c->set_enabled(false);
  inv->AddWeapon(*this);
  if (SphereCollider* r = interactiveRadius.get()) app().Destroy(*r);
  // Cleared so that Drop can create a new sphere; CreateInteractiveRadius returns early while one
  // is set.
  interactiveRadius = nullptr;
  Toggle(true);
  pickable_ = false;
  Delete();
}

void InteractiveWeapon::OnCollisionEnter(const Collision& c) {
  SceneNode* p = player.get();
  // Touching the player or anything parented to it makes no drop sound.
  if (!p || !c.node || c.node == p || c.node->IsChildOf(*p)) return;
  if (dropSound && Distance(node().position(), p->position()) < 5)
    PlayClipAtPoint(app(), dropSound, node().position(), 0.5f);
}

void InteractiveWeapon::Drop() {
  node().SetActive(true);
  node().set_position(node().position() + Vec3::Up());
  // Ends the held state, so Update can offer the weapon again.
  if (RigidBody* b = rbody.get()) b->set_isKinematic(false);
  node().SetParent(nullptr, true);
  CreateInteractiveRadius(col ? col->center() : Vec3{});
  if (BoxCollider* c = col.get()) c->set_enabled(true);
  if (WeaponUIManager* hud = weaponHud.get()) hud->Toggle(false);
}

void InteractiveWeapon::Toggle(bool active) {
  if (active && pickSound) PlayClipAtPoint(app(), pickSound, node().position(), 1);
  if (WeaponUIManager* hud = weaponHud.get()) hud->Toggle(active);
  UpdateHud();
}

bool InteractiveWeapon::StartReload() {
  if (mag == fullMag || totalBullets == 0) return false;
  // Only the missing bullets move. With 8 of 30 loaded, a reserve of 50 gives 30 and 28 left,
  // while a reserve of 10 gives 18 and 0. The HUD keeps the old figures until EndReload.
  int need = fullMag - mag;
  if (totalBullets < need) {
    mag += totalBullets;
    totalBullets = 0;
  } else {
    mag = fullMag;
    totalBullets -= need;
  }
  return true;
}

void InteractiveWeapon::EndReload() {
  UpdateHud();
}

bool InteractiveWeapon::Shoot() {
  if (mag <= 0) return false;
  --mag;
  UpdateHud();
  return true;
}

void InteractiveWeapon::ResetBullets() {
  // Restores the counts recorded at creation without refreshing the HUD; that takes a separate
  // UpdateHud call.
  mag = fullMag;
  totalBullets = maxBullets;
}

void InteractiveWeapon::UpdateHud() {
  if (WeaponUIManager* hud = weaponHud.get())
    hud->UpdateWeaponHUD(sprite, mag, fullMag, totalBullets);
}

void InteractiveWeapon::Delete() {
  list.Remove(app());
}

void InteractiveWeapon::CreateInteractiveRadius(Vec3 center) {
  if (interactiveRadius) return;  // one trigger sphere at a time
  SphereCollider& s = node().AddComponent<SphereCollider>(2.0f, center);
  s.set_isTrigger(true);
  interactiveRadius = &s;
}

}  // namespace isl
