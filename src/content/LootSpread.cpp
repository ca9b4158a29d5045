#include "content/LootSpread.hpp"

#include "content/ArmouryPrefabs.hpp"
#include "loot/AidKit.hpp"
#include "loot/PickableAmmo.hpp"
#include "loot/PickableItem.hpp"
#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/render/MeshFactory.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Scene.hpp"
#include "player/InteractiveWeapon.hpp"

namespace isl::content {

namespace {

struct Weighted {
  const char* name;
  int weight;
};

const char* Pick(Random& r, std::initializer_list<Weighted> table) {
  int total = 0;
  for (const Weighted& w : table) total += w.weight;
  int roll = r.Range(0, total);
  for (const Weighted& w : table) {
    if (roll < w.weight) return w.name;
    roll -= w.weight;
  }
  return table.begin()->name;
}

/// Lets the placed object use the scene's pick-up list without looking it up.
void BindList(Scene& scene, SceneNode& n) {
  SceneNode* root = scene.FindPath(PickupList::kRootPath);
  SceneNode* sample = scene.FindPath(PickupList::kTemplatePath);
  if (!root || !sample) return;
  auto bind = [&](PickupList& l) {
    l.PickViewRoot = root;
    l.ButtomSample = sample;
  };
  if (auto* w = n.GetComponent<InteractiveWeapon>()) bind(w->list);
  if (auto* i = n.GetComponent<PickableItem>()) bind(i->list);
  if (auto* a = n.GetComponent<PickableAmmo>()) bind(a->list);
  if (auto* k = n.GetComponent<AidKit>()) bind(k->list);
}

// Loot is small (a box of rounds, a helmet): farther than this (times the
// quality's detail scale) it covers a pixel or two, and a town has hundreds.
constexpr float kLootCullAt = 120;

SceneNode* Place(Scene& scene, const LootDrop& d, Vec3 at, float yaw, SceneNode* parent) {
  SceneNode* n = SpawnFromArmoury(scene, d.group, d.name, at, Quat::Euler(0, yaw, 0), parent);
  if (!n) return n;
  BindList(scene, *n);
  for (MeshRenderer* mr : n->GetComponentsInChildren<MeshRenderer>(true))
    mr->cullDistance = kLootCullAt;
  return n;
}

std::string AmmoFor(const std::string& weapon) {
  for (const WeaponTuning& t : WeaponTunings())
    if (weapon == t.label) return BulletTypeName(t.ammo);
  return "Ammo_9";
}

}  // namespace

std::vector<LootDrop> DrawLoot(Random& r) {
  std::vector<LootDrop> out;
  const char* kind =
      Pick(r, {{"weapon", 24}, {"ammo", 30}, {"aid", 20}, {"helmet", 14}, {"bag", 12}});
  std::string k = kind;
  if (k == "weapon") {
    std::string w = Pick(r, {{"Pistol", 28},
                             {"SMG", 20},
                             {"AssaultRifle", 20},
                             {"AssaultRifle Burst", 10},
                             {"MarksmanRifle", 10},
                             {"Shotgun", 12}});
    out.push_back({"Weapons", w});
    out.push_back({"Loot", AmmoFor(w)});
  } else if (k == "ammo") {
    out.push_back({"Loot", Pick(r, {{"Ammo_9", 26},
                                    {"Ammo_45", 20},
                                    {"Ammo_556", 24},
                                    {"Ammo_762", 14},
                                    {"Ammo_12Guage", 16}})});
  } else if (k == "aid") {
    out.push_back({"Loot", "AidKit"});
  } else if (k == "helmet") {
    out.push_back({"Loot", Pick(r, {{"Helmet 1", 60}, {"Helmet 2", 30}, {"Helmet 3", 10}})});
  } else {
    out.push_back({"Loot", Pick(r, {{"Bag 1", 60}, {"Bag 2", 30}, {"Bag 3", 10}})});
  }
  return out;
}

int BuildLootSpread(Scene& scene) {
  SceneNode* points = scene.FindPath("LootPoints");
  if (!points) {
    Log::Warning("loot: the scene has no \"LootPoints\" to fill");
    return 0;
  }
  BuildArmoury(scene);
  Random& random = scene.app().random();
  SceneNode& holder = scene.CreateNode("Loot");
  int placed = 0;
  for (auto& point : points->children()) {
    std::vector<LootDrop> drops = DrawLoot(random);
    for (size_t i = 0; i < drops.size(); ++i) {
      // Side by side, a little above the point: the loot settles by itself.
      Vec3 at = point->position() + Vec3{0.45f * float(i), 0.4f, 0.2f * float(i)};
      if (Place(scene, drops[i], at, random.Range(0.0f, 360.0f), &holder)) ++placed;
    }
  }
  return placed;
}

SceneNode& BuildWeaponRack(Scene& scene, Vec3 base, float wallDistance) {
  BuildArmoury(scene);
  SceneNode& rack = scene.CreateNode("Weapon Rack");
  rack.set_position(base);
  const Color wood{0.5f, 0.36f, 0.22f};
  const Vec3 table{10.5f, 0.9f, 1.1f};
  SceneNode& top = scene.CreateNode("Table", &rack);
  top.set_localPosition({0, table.y * 0.5f, 0});
  top.AddComponent<MeshRenderer>(MakeBox(table, wood), Material{});
  top.AddComponent<BoxCollider>(table, Vec3{0, 0, 0});

  // Weapons along the table, far enough apart that one stands listed at a
  // time to someone walking along its south side; the rifles come first
  // from the east, where the course starts.
  const char* order[] = {"AssaultRifle", "AssaultRifle Burst", "SMG",
                         "Pistol",       "MarksmanRifle",      "Shotgun"};
  for (int i = 0; i < 6; ++i)
    Place(scene, {"Weapons", order[i]}, base + Vec3{4.0f - 1.6f * float(i), table.y + 0.2f, 0}, 90,
          nullptr);
  // The loot on the ground north of the table.
  std::vector<std::string> loot = {"Ammo_9",   "Ammo_45", "Ammo_556", "Ammo_762", "Ammo_12Guage",
                                   "Helmet 3", "Bag 2",   "AidKit",   "AidKit"};
  for (size_t i = 0; i < loot.size(); ++i) {
    float x = 4.0f - 8.0f * float(i) / float(loot.size() - 1);
    Place(scene, {"Loot", loot[i]}, base + Vec3{x, 0.3f, 1.9f}, 0, nullptr);
  }

  // A wall to practise on, ahead of the rifles' end of the table.
  const Vec3 wallSize{8, 3.5f, 0.4f};
  SceneNode& wall = scene.CreateNode("Practice Wall", &rack);
  wall.set_localPosition({3, wallSize.y * 0.5f, wallDistance});
  wall.AddComponent<MeshRenderer>(MakeBox(wallSize, Color{0.72f, 0.7f, 0.66f}), Material{});
  wall.AddComponent<BoxCollider>(wallSize);
  SceneNode& mark = scene.CreateNode("Bullseye", &wall);
  mark.set_localPosition({0, 0, -wallSize.z * 0.5f - 0.01f});
  Material paint;
  paint.color = {0.8f, 0.15f, 0.12f};
  mark.AddComponent<MeshRenderer>(MakeBox({1.2f, 1.2f, 0.02f}), paint);
  return rack;
}

}  // namespace isl::content
