// The outfit loader and saver work on the preference store's own outfit
// keys, with the lower-case "hat" apart from the profile's "Hat".
#include <gtest/gtest.h>

#include "ProfileTestSupport.hpp"
#include "lobby/ClothManager.hpp"
#include "lobby/LoadOutfit.hpp"
#include "lobby/SaveOutfit.hpp"

namespace isl {
namespace {

class OutfitKeysTest : public test::ProfileFixture {
 protected:
  /// A figure with two pieces per category (six hats) and a LoadOutfit on it.
  void LoadFigure(bool withCloth = true) {
    LoadProfileScene({}, [this, withCloth](Scene& s) {
      SceneNode& fig = s.CreateNode("Player");
      for (const char* part : {"M_Head", "M_Body", "M_Lags", "M_Foot"}) s.CreateNode(part, &fig);
      auto group = [&](const char* name, int n) {
        SceneNode& g = s.CreateNode(name, &fig);
        for (int i = 0; i < n; ++i) s.CreateNode(name + std::to_string(i), &g);
      };
      group("Head", 3);
      group("Jackets", 2);
      group("Pants", 2);
      group("Shoes", 2);
      group("HatsHelmet", 6);
      cloth = &fig.AddComponent<ClothManager>();
      BindOutfitPieces(*cloth, fig);
      loader = &fig.AddComponent<LoadOutfit>();
      if (withCloth) loader->cloth = cloth;
      saver = &fig.AddComponent<SaveOutfit>();
      saver->cloth = cloth;
    });
  }
  static int Shown(const std::vector<Ref<SceneNode>>& list) {
    for (size_t k = 0; k < list.size(); ++k)
      if (list[k]->activeSelf()) return static_cast<int>(k);
    return -1;
  }

  ClothManager* cloth = nullptr;
  LoadOutfit* loader = nullptr;
  SaveOutfit* saver = nullptr;
};

TEST_F(OutfitKeysTest, AnEmptyStoreDressesWithZeroForEveryItem) {
  LoadFigure();
  Step();
  // 0 passed unchanged: no head entry (0 is never switched), first jacket,
  // trousers and shoes, helmet slot 0.
  EXPECT_TRUE(cloth->M_Head->activeSelf());
  EXPECT_FALSE(cloth->Head[1]->activeSelf());
  EXPECT_EQ(Shown(cloth->Jackets), 0);
  EXPECT_FALSE(cloth->M_Body->activeSelf());
  EXPECT_EQ(Shown(cloth->Pants), 0);
  EXPECT_EQ(Shown(cloth->Shoes), 0);
  EXPECT_EQ(Shown(cloth->HatsHelmet), 0);
  EXPECT_EQ(cloth->oldHair(), 3);
}

TEST_F(OutfitKeysTest, StoredValuesArePassedWithoutTheItemNumberShift) {
  prefs().SetInt("Head", 2);
  prefs().SetInt("Jacket", 1);
  prefs().SetInt("Pant", 5);  // past the list: default legs
  prefs().SetInt("Shoes", 0);
  prefs().SetInt("hat", 4);
  prefs().Flush();
  LoadFigure();
  Step();
  EXPECT_TRUE(cloth->Head[2]->activeSelf());
  EXPECT_FALSE(cloth->M_Head->activeSelf());
  EXPECT_EQ(Shown(cloth->Jackets), 1);
  EXPECT_EQ(Shown(cloth->Pants), -1);
  EXPECT_TRUE(cloth->M_Lags->activeSelf());
  EXPECT_EQ(Shown(cloth->Shoes), 0);
  EXPECT_EQ(Shown(cloth->HatsHelmet), 4);
  EXPECT_EQ(cloth->oldHair(), 4);
}

TEST_F(OutfitKeysTest, TheProfileHatNeverReachesTheOutfitLoader) {
  LoadFigure();
  data->hat = 4;
  data->SaveLocal();  // writes "Hat" = 4
  LoadFigure();
  Step();
  EXPECT_FALSE(prefs().HasKey("hat"));
  EXPECT_EQ(Shown(cloth->HatsHelmet), 0);  // "hat" absent: 0
  saver->SaveNow();
  EXPECT_EQ(StoredPrefs()->GetInt("hat", -1), 0);
  EXPECT_EQ(StoredPrefs()->GetInt("Hat", -1), 4);
}

TEST_F(OutfitKeysTest, SaveNowCreatesMissingKeysAndKeepsStoredOnes) {
  prefs().SetInt("Head", 3);
  LoadFigure();
  log.Clear();
  saver->SaveNow();
  EXPECT_FALSE(prefs().dirty());
  auto stored = StoredPrefs();
  EXPECT_EQ(stored->GetInt("Head", -1), 3);
  for (const char* key : {"Jacket", "Pant", "Shoes", "hat"}) {
    EXPECT_TRUE(stored->HasKey(key)) << key;
    EXPECT_EQ(stored->GetInt(key, -1), 0) << key;
  }
  EXPECT_FALSE(stored->HasKey("Hat"));
  EXPECT_EQ(log.Count("Outfit Saved!"), 1);
  // A scene control reaches it by name.
  EXPECT_EQ(saver->node().SendMessage("SaveNow"), 1);
  EXPECT_EQ(log.Count("Outfit Saved!"), 2);
}

TEST_F(OutfitKeysTest, ALoaderWithoutACharacterDoesNothing) {
  prefs().SetInt("Jacket", 1);
  LoadFigure(/*withCloth=*/false);
  Step();
  EXPECT_EQ(log.Entries().size(), 0u);
  EXPECT_TRUE(cloth->M_Body->activeSelf());
}

}  // namespace
}  // namespace isl
