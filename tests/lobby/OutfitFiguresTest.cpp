// The outfit applier on the game's real figures (the lobby's "PlayerMenu"
// and the match's "Player"): bound to the figure's own outfit items, not to
// the skeleton's bones or the mesh parts that share their names, so every
// item shows whole and every default part hides whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/CharacterModel.hpp"
#include "content/OutfitCatalog.hpp"
#include "content/Scenes.hpp"
#include "lobby/ClothManager.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Scene.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

using content::OutfitPiece;
using OutfitFiguresTest = test::AppFixture;

/// Every mesh part of the item is drawn (or none is).
void ExpectWhole(const Ref<SceneNode>& item, bool shown, const std::string& what) {
  ASSERT_TRUE(item) << what;
  EXPECT_EQ(item->activeSelf(), shown) << what;
  OutfitPiece* piece = item->GetComponent<OutfitPiece>();
  ASSERT_NE(piece, nullptr) << what << " is not an outfit item (" << item->Path() << ")";
  ASSERT_FALSE(piece->parts.empty()) << what;
  for (const auto& part : piece->parts) {
    ASSERT_TRUE(part) << what;
    EXPECT_EQ(part->activeInHierarchy(), shown) << what << " part " << part->Path();
  }
}

struct Category {
  const char* name;
  std::vector<Ref<SceneNode>>* items;
  void (ClothManager::*set)(int);
  Ref<SceneNode>* fallback;  // the default part, or none
  size_t catalogSize;
  int first;  // first switchable entry
};

TEST_F(OutfitFiguresTest, EveryItemShowsWholeAndDefaultsHideWhole) {
  content::RegisterScenes(*app);
  const content::OutfitCatalog catalog = content::MakeOutfitCatalog();
  for (const char* scene : {"lobby", "level1"}) {
    app->scenes().LoadSceneNow(app->scenes().IndexOf(scene));
    const char* path = std::string(scene) == "lobby" ? "Stage/PlayerMenu" : "Player";
    SceneNode* figure = app->activeScene().FindPath(path);
    ASSERT_NE(figure, nullptr) << scene;
    // The match player waits inactive in the plane (the drop switches it off
    // on the first frame); the outfit is looked at once it is active.
    Step();
    figure->SetActive(true);
    Step(2);
    ClothManager* cloth = figure->GetComponent<ClothManager>();
    ASSERT_NE(cloth, nullptr) << scene;
    Category cats[] = {
        {"Head", &cloth->Head, &ClothManager::SetHead, &cloth->M_Head, catalog.Head.size(), 1},
        {"Jackets", &cloth->Jackets, &ClothManager::SetJackets, &cloth->M_Body,
         catalog.Jackets.size(), 0},
        {"Pants", &cloth->Pants, &ClothManager::SetPants, &cloth->M_Lags, catalog.Pants.size(), 0},
        {"Shoes", &cloth->Shoes, &ClothManager::SetShoes, &cloth->M_Foot, catalog.Shoes.size(), 0},
        {"HatsHelmet", &cloth->HatsHelmet, &ClothManager::SetHatsHelment, nullptr,
         catalog.HatsHelmet.size(), 0},
        {"Bags", &cloth->Bags, &ClothManager::SetBag, nullptr, catalog.Bags.size(), 0},
    };
    for (const Category& c : cats) {
      const std::string where = std::string(scene) + " " + c.name;
      // Exactly the catalogue's items, in its order.
      ASSERT_EQ(c.items->size(), c.catalogSize) << where;
      for (size_t k = 0; k < c.items->size(); ++k)
        EXPECT_EQ(
            (*c.items)[k]->name(),
            figure->Find(std::string("Outfit/") + c.name)->GetChild(static_cast<int>(k))->name())
            << where;
      if (c.fallback) {
        ASSERT_TRUE(*c.fallback) << where;
        ASSERT_NE((*c.fallback)->GetComponent<OutfitPiece>(), nullptr)
            << where << " default bound to " << (*c.fallback)->Path();
      }
      const int n = static_cast<int>(c.items->size());
      for (int i = -1; i <= n; ++i) {
        (cloth->*c.set)(i);
        const bool chosen = i >= c.first && i < n;
        for (int k = c.first; k < n; ++k)
          ExpectWhole((*c.items)[k], k == i,
                      where + " entry " + std::to_string(k) + " after " + std::to_string(i));
        if (c.fallback)
          ExpectWhole(*c.fallback, !chosen, where + " default after " + std::to_string(i));
      }
    }
  }
}

}  // namespace
}  // namespace isl
