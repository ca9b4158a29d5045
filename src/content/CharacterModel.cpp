/*
 * Builds a figure by hanging each catalogue item's meshes on the skeleton's bones. An item becomes
 * one node under its group plus a mesh node per bone it uses, and since those mesh nodes sit under
 * the bones, they don't inherit the item node's active state. OutfitPiece carries that state
 * across when the item switches, and OutfitSync reapplies it to all items when the outfit node is
 * enabled. The skeleton must exist before dressing starts. Meshes come from a cache held as an
 * application service, so figures share them.
 */
#include "content/CharacterModel.hpp"

#include <algorithm>
#include <map>
#include <memory>

#include "content/AnimGraphs.hpp"
#include "content/ModelMeshes.hpp"
#include "content/OutfitCatalog.hpp"
#include "platform/animation/Skeleton.hpp"
#include "platform/app/Application.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::content {

namespace {

/// Meshes of every catalogue item by (item name, bone), made once per
/// application so thirty figures share them.
struct FigureMeshCache {
  // The key holds the model's name, not its shape, so models that share a name also share the
  // first one's mesh for a bone.
  std::map<std::pair<std::string, std::string>, MeshPtr> meshes;
  MeshPtr Get(const ModelData& m, const std::string& bone) {
    auto key = std::make_pair(m.name, bone);
    auto it = meshes.find(key);
    if (it != meshes.end()) return it->second;
    MeshPtr mesh = MeshFromModel(m, bone);
    meshes.emplace(key, mesh);
    return mesh;
  }
};

FigureMeshCache& Cache(Application& app) {
  if (auto* c = app.GetService<FigureMeshCache>()) return *c;
  auto c = std::make_shared<FigureMeshCache>();
  app.SetService(c);
  return *c;
}

// Gives null for a name that matches no human bone; Dress then skips that bone's pieces.
SceneNode* BoneNamed(const Skeleton& sk, const std::string& name) {
  for (int i = 0; i < kHumanBoneCount; ++i) {
    auto b = static_cast<HumanBone>(i);
    if (HumanBoneName(b) == name) return sk.GetBone(b);
  }
  return nullptr;
}

/// The item node under `group` and its mesh parts under the bones.
SceneNode& Dress(SceneNode& group, const Skeleton& sk, const ModelData& m, bool shown,
                 FigureMeshCache& cache) {
  Scene& scene = group.scene();
  SceneNode& item = scene.CreateNode(m.name, &group);
  OutfitPiece& piece = item.AddComponent<OutfitPiece>();
  std::vector<std::string> bones;
  // Collects each bone once, in first-use order: pieces on bones A, A, B give two mesh nodes, not
  // three.
  for (const ShapePiece& p : m.pieces)
    if (std::find(bones.begin(), bones.end(), p.bone) == bones.end()) bones.push_back(p.bone);
  for (const std::string& b : bones) {
    SceneNode* bone = BoneNamed(sk, b);
    if (!bone) continue;
    SceneNode& part = scene.CreateNode(m.name, bone);
    part.AddComponent<MeshRenderer>(cache.Get(m, b), Material{});
    part.SetActive(shown);
    piece.parts.emplace_back(part);
  }
  item.SetActive(shown);
  return item;
}

std::vector<SceneNode*> DressAll(SceneNode& outfit, const char* name, const Skeleton& sk,
                                 const std::vector<ModelData>& items, FigureMeshCache& cache) {
  SceneNode& group = outfit.scene().CreateNode(name, &outfit);
  std::vector<SceneNode*> out;
  // Every item starts hidden, and the result keeps the catalogue's order, so an index means the
  // same item in both.
  for (const ModelData& m : items) out.push_back(&Dress(group, sk, m, false, cache));
  return out;
}

}  // namespace

void OutfitPiece::OnEnable() {
  for (auto& p : parts)
    if (p) p->SetActive(true);
}

void OutfitPiece::OnDisable() {
  for (auto& p : parts)
    if (p) p->SetActive(false);
}

void OutfitSync::OnEnable() {
  // The true argument takes in inactive items too, so parts of hidden items get switched off as
  // well.
  for (OutfitPiece* piece : node().GetComponentsInChildren<OutfitPiece>(true)) {
    bool shown = piece->node().activeInHierarchy();
    for (auto& p : piece->parts)
      if (p) p->SetActive(shown);
  }
}

FigureParts BuildHumanoidCharacter(SceneNode& character,
                                   std::shared_ptr<const AnimationGraph> graph) {
  // The rig goes first because BuildFigureModel returns empty parts when it finds no Skeleton.
  AddHumanoidRig(character, graph ? std::move(graph) : PlayerAnimGraph());
  return BuildFigureModel(character, MakeOutfitCatalog());
}

FigureParts BuildFigureModel(SceneNode& character, const OutfitCatalog& c) {
  FigureParts f;
  const Skeleton* sk = character.GetComponent<Skeleton>();
  if (!sk) return f;
  FigureMeshCache& cache = Cache(character.app());
  Scene& scene = character.scene();
  SceneNode& outfit = scene.CreateNode("Outfit", &character);
  outfit.AddComponent<OutfitSync>();
  SceneNode& defaults = scene.CreateNode("Defaults", &outfit);
  // The skin is shown like the other defaults, but its node isn't returned in FigureParts.
  Dress(defaults, *sk, c.Skin, true, cache);
  f.M_Head = &Dress(defaults, *sk, c.M_Head, true, cache);
  f.M_Body = &Dress(defaults, *sk, c.M_Body, true, cache);
  f.M_Lags = &Dress(defaults, *sk, c.M_Lags, true, cache);
  f.M_Foot = &Dress(defaults, *sk, c.M_Foot, true, cache);
  f.Head = DressAll(outfit, "Head", *sk, c.Head, cache);
  f.Jackets = DressAll(outfit, "Jackets", *sk, c.Jackets, cache);
  f.Pants = DressAll(outfit, "Pants", *sk, c.Pants, cache);
  f.Shoes = DressAll(outfit, "Shoes", *sk, c.Shoes, cache);
  f.HatsHelmet = DressAll(outfit, "HatsHelmet", *sk, c.HatsHelmet, cache);
  f.Bags = DressAll(outfit, "Bags", *sk, c.Bags, cache);
  return f;
}

}  // namespace isl::content
