/*
 * Builds one inactive tree of ready-made weapons, loot and effects, and clones entries of it on
 * request. Building walks the tuning table, pairs each row with its model and fills in the
 * components; loot and effects follow from small tables and helpers. Spawning looks a template up
 * by its path, copies it, then names, places and activates the copy. Node names are therefore the
 * lookup keys, and the tree must be built in a scene before anything can be spawned there.
 */
#include "content/ArmouryPrefabs.hpp"

#include <cctype>

#include "content/ArmouryIcons.hpp"
#include "content/ModelMeshes.hpp"
#include "content/PrefabLibrary.hpp"
#include "content/SoundBank.hpp"
#include "loot/AidKit.hpp"
#include "loot/PickableAmmo.hpp"
#include "loot/PickableItem.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/scene/Scene.hpp"
#include "player/ParticleSystemAutoDestroy.hpp"

namespace isl::content {

namespace {

using WT = InteractiveWeapon::WeaponType;
using WM = InteractiveWeapon::WeaponMode;

// Bots have 100 health and fall below 0, so "hits to kill" below counts
// hits that take more than 100.
const std::vector<WeaponTuning> kTunings = {
    // Sidearm: 6 hits, quick to swap to, short reach.
    {WeaponModelKind::Pistol, "Pistol", WT::SHORT, WM::SEMI, 1, BulletType::Ammo_9, 18, 1.2f, 2.0f,
     150, 15, 45},
    // Close quarters: weak rounds (9 hits) at about 680 a minute, little kick.
    {WeaponModelKind::SubmachineGun, "SMG", WT::LONG, WM::AUTO, 1, BulletType::Ammo_45, 12, 1.8f,
     1.2f, 200, 32, 96},
    // All-rounder: 6 hits at about 510 a minute.
    {WeaponModelKind::AssaultRifle, "AssaultRifle", WT::LONG, WM::AUTO, 1, BulletType::Ammo_556, 20,
     1.2f, 1.8f, 400, 30, 90},
    // The same rifle in three-round bursts: a burst and a half kills, less spray.
    {WeaponModelKind::AssaultRifle, "AssaultRifle Burst", WT::LONG, WM::BURST, 3,
     BulletType::Ammo_556, 20, 1.6f, 1.5f, 400, 30, 90},
    // Reach and weight: 2 hits at any range, slow follow-up, hard kick.
    {WeaponModelKind::MarksmanRifle, "MarksmanRifle", WT::LONG, WM::SEMI, 1, BulletType::Ammo_762,
     55, 0.6f, 5.0f, 500, 10, 30},
    // One heavy charge (the pellet cloud as one ray): 2 hits, but only up close.
    {WeaponModelKind::Shotgun, "Shotgun", WT::LONG, WM::SEMI, 1, BulletType::Ammo_12Guage, 70, 0.3f,
     6.0f, 40, 6, 18},
};

// The pick-up list shows words, not the weapon's id: "MarksmanRifle" reads
// "Marksman Rifle" (a word break where a capital follows a small letter, so
// "SMG" stays whole). Its narrow button would otherwise wrap mid-word.
std::string ListLabel(const std::string& id) {
  // "AssaultRifle Burst" becomes "Assault Rifle Burst": the R follows a small letter and gets a
  // break, while the B follows a space and gets no second one.
  std::string out;
  for (size_t i = 0; i < id.size(); ++i) {
    // The casts matter because the character tests are undefined for negative char values.
    if (i > 0 && std::isupper(static_cast<unsigned char>(id[i])) &&
        std::islower(static_cast<unsigned char>(id[i - 1])))
      out += ' ';
    out += id[i];
  }
  return out;
}

// The switch has no default, so a compiler can warn when a new kind is not handled; such a value
// falls through to the rifle's sound.
AudioClipPtr ShotSoundFor(const SoundBank& s, WeaponModelKind k) {
  switch (k) {
    case WeaponModelKind::Pistol:
      return s.pistolShot;
    case WeaponModelKind::SubmachineGun:
      return s.smgShot;
    case WeaponModelKind::AssaultRifle:
      return s.rifleShot;
    case WeaponModelKind::MarksmanRifle:
      return s.sniperShot;
    case WeaponModelKind::Shotgun:
      return s.shotgunShot;
  }
  return s.rifleShot;
}

// Adds a particle system that gives off about `count` particles in one short puff. The rate
// follows from the duration: 18 particles in 0.03 s need 600 a second. Twice the count is allowed
// alive, which leaves room for a second puff before the first has faded. It does not play on
// awake, so a template or its copy stays quiet until something starts it.
ParticleSystem& Burst(SceneNode& n, int count, float speed, float spread, float life, float size,
                      Color from, Color to, bool additive, float gravity) {
  ParticleSystem& ps = n.AddComponent<ParticleSystem>();
  ps.playOnAwake = false;
  ps.duration = 0.03f;
  ps.emissionRate = count / ps.duration;
  ps.maxParticles = count * 2;
  ps.startSpeed = speed;
  ps.spreadAngle = spread;
  ps.startLifetime = life;
  ps.startSize = size;
  ps.endSize = size * 0.3f;
  ps.startColor = from;
  ps.endColor = to;
  ps.additive = additive;
  ps.gravityModifier = gravity;
  return ps;
}

// Turns one tuning row and its model into a complete weapon node. The model gives shape, collider
// and pictures, the row gives behaviour, and the sound follows from the model kind.
SceneNode& BuildWeaponTemplate(Scene& scene, SceneNode& parent, const WeaponTuning& t,
                               const WeaponModel& model, const SoundBank& sounds) {
  // A copy, because the assault rifle's model serves two rows and each needs its own name. The
  // label goes in before the node and the sprites are made from it.
  WeaponModel m = model;
  m.model.name = t.label;
  SceneNode& n = BuildWeaponModel(parent, m);
  Vec3 lo, hi;
  // The box takes the full extent of the model and is centred on the midpoint of its bounds, which
  // need not be the node's origin. Without bounds there is no collider.
  if (ModelBounds(m.model, "", lo, hi)) n.AddComponent<BoxCollider>(hi - lo, (lo + hi) * 0.5f);
  RigidBody& body = n.AddComponent<RigidBody>();
  body.set_mass(3);
  // The muzzle flash: a few bright, short-lived sparks along the barrel.
  SceneNode& flash = scene.CreateNode("Flash", n.Find("muzzle"));
  Burst(flash, 2, 2.5f, 18, 0.06f, 0.3f, {1, 0.9f, 0.5f, 1}, {1, 0.5f, 0.1f, 0}, true, 0);
  auto& w = n.AddComponent<InteractiveWeapon>();
  w.label = t.label;
  w.type = t.type;
  w.mode = t.mode;
  w.burstSize = t.burstSize;
  w.bulletType = t.ammo;
  w.bulletDamage = t.damage;
  w.shotRateFactor = t.rate;
  w.recoilAngle = t.recoil;
  w.range = t.range;
  w.SetLoad(t.magazine, t.reserve);
  w.shotSound = ShotSoundFor(sounds, t.model);
  w.reloadSound = sounds.reload;
  w.pickSound = sounds.pickUp;
  w.dropSound = sounds.drop;
  // Two pictures of the same side view: a plain one, and a wider one on a plate for the pick-up
  // list. The second is 240 wide, but its model is fitted into the left 120, which leaves the
  // right half for the label.
  w.sprite = SideViewSprite(m.model, 160, 64, Color::White());
  w.list.icon = SideViewSprite(m.model, 240, 64, Color{1, 0.95f, 0.8f, 1}, true);
  w.list.label = ListLabel(t.label);
  // Done last so that the flash and the other child nodes get the layer as well.
  n.SetLayerRecursively(2);
  return n;
}

// The part that all loot shares: model, pick-up sound, list entry and layer. T can be any
// component with a `grabSound` and a `list`; the caller fills in the rest through the returned
// reference.
template <class T>
T& LootTemplate(SceneNode& parent, const ModelData& model, const SoundBank& sounds,
                const std::string& label) {
  SceneNode& n = AddModelNode(parent, model);
  T& t = n.AddComponent<T>();
  t.grabSound = sounds.pickUp;
  t.list.icon = FrontViewSprite(model, 240, 64, Color::White(), true);
  t.list.label = label;
  n.SetLayerRecursively(2);
  return t;
}

}  // namespace

// The table is filled during static initialisation, so do not call this from another file's static
// initialiser. The reference stays valid while the program runs.
const std::vector<WeaponTuning>& WeaponTunings() {
  return kTunings;
}

SceneNode* ArmouryTemplate(Scene& scene, const std::string& group, const std::string& name) {
  return scene.FindPath("Armoury/" + group + "/" + name);
}

SceneNode* SpawnFromArmoury(Scene& scene, const std::string& group, const std::string& name,
                            Vec3 position, Quat rotation, SceneNode* parent) {
  SceneNode* t = ArmouryTemplate(scene, group, name);
  // An unknown name, or a scene whose armoury has not been built, gives nullptr; callers have to
  // check for it.
  if (!t) return nullptr;
  SceneNode& copy = scene.Instantiate(*t, parent);
  // Gives the copy the template's plain name, whatever name cloning left it with.
  copy.set_name(name);
  copy.SetPositionAndRotation(position, rotation);
  copy.SetActive(true);
  return &copy;
}

SceneNode& BuildArmoury(Scene& scene) {
  // Makes repeated calls cheap and keeps a second set of templates out of the scene.
  if (SceneNode* existing = scene.FindPath("Armoury")) return *existing;
  const SoundBank& sounds = Sounds(scene.app());
  SceneNode& root = scene.CreateNode("Armoury");
  // Switched off before the first child is added, so the templates are assembled under an inactive
  // parent and do not act as real objects in the scene.
  root.SetActive(false);

  SceneNode& weapons = scene.CreateNode("Weapons", &root);
  std::vector<WeaponModel> models = MakeWeaponModels();
  // The outer loop runs over the rows, which keeps the templates in table order. A model named by
  // two rows is built twice; a row whose kind has no model would give no template.
  for (const WeaponTuning& t : kTunings)
    for (const WeaponModel& m : models)
      if (m.kind == t.model) BuildWeaponTemplate(scene, weapons, t, m, sounds);

  SceneNode& loot = scene.CreateNode("Loot", &root);
  LootModels l = MakeLootModels();
  // Health by helmet level. Names count from 1 and IDs from 0: "Helmet 3" has ItemID 2 and 100
  // health.
  const int armour[3] = {40, 70, 100};
  for (int i = 0; i < 3; ++i) {
    ModelData helmet = l.helmets[i];
    helmet.name = "Helmet " + std::to_string(i + 1);
    auto& h =
        LootTemplate<PickableItem>(loot, helmet, sounds, "Helmet, level " + std::to_string(i + 1));
    h.itemT = PickableItem::ItemType::Helmet;
    h.ItemID = i;  // helmets are the first three hat slots
    h.itemHealth = armour[i];
    ModelData bag = l.bags[i];
    bag.name = "Bag " + std::to_string(i + 1);
    auto& b =
        LootTemplate<PickableItem>(loot, bag, sounds, "Backpack, level " + std::to_string(i + 1));
    b.itemT = PickableItem::ItemType::Bag;
    b.ItemID = i;
    b.collHeight = 0.05f;
  }
  // Both tables are indexed by the bullet type's number and must keep that order. Type 3 gives a
  // box of 20 with the label "20 7.62 rounds".
  const int boxSize[kBulletTypeCount] = {30, 30, 30, 20, 10};
  const char* boxLabel[kBulletTypeCount] = {"9mm rounds", ".45 rounds", "5.56 rounds",
                                            "7.62 rounds", "12 gauge shells"};
  for (int t = 0; t < kBulletTypeCount; ++t) {
    auto& a = LootTemplate<PickableAmmo>(loot, l.ammo[t], sounds,
                                         std::to_string(boxSize[t]) + " " + boxLabel[t]);
    BulletTypeFromInt(t, a.bulletType);
    a.Ammo = boxSize[t];
  }
  LootTemplate<AidKit>(loot, l.aidKit, sounds, "Aid kit");

  SceneNode& fx = scene.CreateNode("Effects", &root);
  SceneNode& tracer = scene.CreateNode("Tracer", &fx);
  ParticleSystem& tp = Burst(tracer, 3, 260, 0.3f, 0.07f, 0.07f, {1, 0.95f, 0.7f, 1},
                             {1, 0.8f, 0.4f, 0.2f}, true, 0);
  // The rate was worked out for 0.03 s: 3 / 0.03 = 100 a second. Cutting the duration to 0.01 s
  // afterwards leaves about one streak a shot, which covers roughly 260 * 0.07 = 18 units in its
  // lifetime.
  tp.duration = 0.01f;
  tracer.AddComponent<ParticleSystemAutoDestroy>();
  SceneNode& sparks = scene.CreateNode("Sparks", &fx);
  Burst(sparks, 18, 4.5f, 65, 0.35f, 0.07f, {1, 0.85f, 0.35f, 1}, {1, 0.35f, 0.05f, 0}, true, 1.0f);
  sparks.AddComponent<ParticleSystemAutoDestroy>();
  SceneNode& blood = scene.CreateNode("Blood", &fx);
  // Not additive, unlike the other effects: adding such a dark red to the picture would hardly
  // show.
  Burst(blood, 14, 2.5f, 50, 0.45f, 0.1f, {0.6f, 0.02f, 0.02f, 1}, {0.35f, 0, 0, 0}, false, 1.5f);
  blood.AddComponent<ParticleSystemAutoDestroy>();
  return root;
}

}  // namespace isl::content
