#include "lobby/ClothManager.hpp"

#include "profile/ProfileRecord.hpp"

namespace isl {

namespace {

void Show(const Ref<SceneNode>& n, bool on) {
  if (n) n->SetActive(on);
}

/// Shows entry i of `pieces` and hides the rest; the default part shows when none is chosen.
void Choose(std::vector<Ref<SceneNode>>& pieces, int i, const Ref<SceneNode>* fallback) {
  if (fallback) Show(*fallback, true);
  for (int k = 0; k < static_cast<int>(pieces.size()); ++k) {
    if (k == i) {
      Show(pieces[k], true);
      if (fallback) Show(*fallback, false);
    } else {
      Show(pieces[k], false);
    }
  }
}

}  // namespace

void ClothManager::SetHead(int i) {
  Show(M_Head, true);
  // Head[0] stands for the default head and is never switched.
  for (int k = 1; k < static_cast<int>(Head.size()); ++k) {
    if (k == i) {
      Show(M_Head, false);
      Show(Head[k], true);
    } else {
      Show(Head[k], false);
    }
  }
}

void ClothManager::SetJackets(int i) {
  Choose(Jackets, i, &M_Body);
}
void ClothManager::SetPants(int i) {
  Choose(Pants, i, &M_Lags);
}
void ClothManager::SetShoes(int i) {
  Choose(Shoes, i, &M_Foot);
}

void ClothManager::SetHatsHelment(int i) {
  // Helmet slots (0 to 2) leave the remembered hair alone.
  if (i >= 3) OldHair = i;
  Choose(HatsHelmet, i, nullptr);
}

void ClothManager::SetBag(int i) {
  Choose(Bags, i, nullptr);
}

void ClothManager::RemoveHelmet() {
  Choose(HatsHelmet, OldHair, nullptr);
}

void WearProfileOutfit(ClothManager& cloth, const ProfileRecord& p) {
  cloth.SetHead(p.head - 1);
  cloth.SetJackets(p.jacket - 1);
  cloth.SetPants(p.pant - 1);
  cloth.SetShoes(p.shoes - 1);
  cloth.SetHatsHelment(p.hat - 1);
}

void BindOutfitPieces(ClothManager& cloth, SceneNode& figure) {
  // Only the figure's own outfit: a dressed figure keeps its items under
  // "Outfit" (defaults under "Outfit/Defaults"), while its skeleton holds a
  // bone "Head" and mesh parts named after the items. A deep search by name
  // would meet those first.
  SceneNode* root = figure.Find("Outfit");
  if (!root) root = &figure;
  SceneNode* defaults = root->Find("Defaults");
  auto group = [&](const char* name) {
    std::vector<Ref<SceneNode>> out;
    if (SceneNode* g = root->Find(name))
      for (auto& ch : g->children()) out.emplace_back(ch.get());
    return out;
  };
  auto part = [&](const char* name) -> SceneNode* {
    if (defaults)
      if (SceneNode* n = defaults->Find(name)) return n;
    return root->Find(name);
  };
  cloth.Bags = group("Bags");
  cloth.Jackets = group("Jackets");
  cloth.Pants = group("Pants");
  cloth.Shoes = group("Shoes");
  cloth.Head = group("Head");
  cloth.HatsHelmet = group("HatsHelmet");
  cloth.M_Head = part("M_Head");
  cloth.M_Body = part("M_Body");
  cloth.M_Lags = part("M_Lags");
  cloth.M_Foot = part("M_Foot");
}

}  // namespace isl
