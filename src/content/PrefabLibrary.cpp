/*
 * Builds one inactive tree of template nodes from model data, for other code to clone. The root is
 * switched off before its children are added, so no template is active in the scene at any point.
 * The weapon, canopy and wall builders can also be called alone, with a live node as parent.
 */
#include "content/PrefabLibrary.hpp"

#include "content/IslandMeshes.hpp"
#include "content/ItemModels.hpp"
#include "content/ModelMeshes.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::content {

namespace {
constexpr int kIgnoreRaycast = 2;
constexpr int kIgnoreShot = 12;
}  // namespace

// The marker positions are local to the model node, so they move with the weapon wherever it is
// attached.
SceneNode& BuildWeaponModel(SceneNode& parent, const WeaponModel& w) {
  SceneNode& n = AddModelNode(parent, w.model);
  Scene& scene = parent.scene();
  scene.CreateNode("muzzle", &n).set_localPosition(w.muzzle);
  scene.CreateNode("rf", &n).set_localPosition(w.rightGrip);
  scene.CreateNode("lf", &n).set_localPosition(w.leftGrip);
  scene.CreateNode("rfElbow", &n).set_localPosition(w.rightElbow);
  return n;
}

SceneNode& AddParachuteModel(SceneNode& character) {
  SceneNode& n = AddModelNode(character, MakeParachuteModel());
  // Both faces are drawn, so the canopy is visible from below as well as from above.
  n.GetComponent<MeshRenderer>()->material.doubleSided = true;
  // Starts hidden; the caller turns it on.
  n.SetActive(false);
  return n;
}

SceneNode& BuildZoneWall(SceneNode& parent) {
  SceneNode& n = parent.scene().CreateNode("ZoneWall", &parent);
  Material m;
  m.color = {0.35f, 0.55f, 1.0f, 0.35f};
  m.unlit = true;
  m.doubleSided = true;
  n.AddComponent<MeshRenderer>(MakeZoneWallMesh(), m).castShadows = false;
  n.set_layer(kIgnoreShot);
  return n;
}

SceneNode& BuildPrefabLibrary(Scene& scene) {
  SceneNode& root = scene.CreateNode("Prefabs");
  root.SetActive(false);
  SceneNode& weapons = scene.CreateNode("Weapons", &root);
  for (const WeaponModel& w : MakeWeaponModels())
    BuildWeaponModel(weapons, w).set_layer(kIgnoreRaycast);
  SceneNode& loot = scene.CreateNode("Loot", &root);
  LootModels l = MakeLootModels();
  for (auto* group : {&l.helmets, &l.bags, &l.ammo})
    for (const ModelData& m : *group) AddModelNode(loot, m).set_layer(kIgnoreRaycast);
  AddModelNode(loot, l.aidKit).set_layer(kIgnoreRaycast);
  AddParachuteModel(root).SetActive(true);  // the template root keeps it hidden
  BuildZoneWall(root);
  return root;
}

}  // namespace isl::content
