#include <gtest/gtest.h>

#include "content/Scenes.hpp"
#include "lobby/ClothManager.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "support/TestApp.hpp"

using namespace isl;
using isl::test::AppFixture;

using OutfitWiringTest = AppFixture;

// The lobby figure and the match player carry the outfit applier, bound to
// their pieces, and are dressed from the stored outfit keys on their first
// frame: the match player by the outfit loader (the stored values as they
// are), the lobby figure by the lobby menu from the profile (number - 1; the
// profile's hat is "Hat").
TEST_F(OutfitWiringTest, FiguresWearTheStoredOutfit) {
  app->prefs().SetInt("Jacket", 2);
  app->prefs().SetInt("Pant", 1);
  app->prefs().SetInt("hat", 4);
  app->prefs().SetInt("Hat", 5);
  content::RegisterScenes(*app);
  for (const char* scene : {"lobby", "level1"}) {
    app->scenes().LoadSceneNow(app->scenes().IndexOf(scene));
    const char* path = std::string(scene) == "lobby" ? "Stage/PlayerMenu" : "Player";
    SceneNode* figure = app->activeScene().FindPath(path);
    ASSERT_NE(figure, nullptr) << scene;
    ClothManager* cloth = figure->GetComponent<ClothManager>();
    ASSERT_NE(cloth, nullptr) << scene;
    ASSERT_GE(cloth->Jackets.size(), 6u) << scene;
    ASSERT_GE(cloth->HatsHelmet.size(), 5u) << scene;
    ASSERT_TRUE(cloth->M_Body) << scene;
    // Player may wait in the plane; the outfit is worn once it is active.
    figure->SetActive(true);
    Step(2);
    const bool lobby = std::string(scene) == "lobby";
    const size_t jacket = lobby ? 1 : 2, pant = lobby ? 0 : 1;
    const int hat = 4;  // "Hat" 5 - 1 in the lobby, "hat" 4 as stored in the match
    for (size_t i = 0; i < cloth->Jackets.size(); ++i)
      EXPECT_EQ(cloth->Jackets[i]->activeSelf(), i == jacket) << scene << " jacket " << i;
    EXPECT_FALSE(cloth->M_Body->activeSelf()) << scene;
    EXPECT_TRUE(cloth->Pants[pant]->activeSelf()) << scene;
    EXPECT_TRUE(cloth->HatsHelmet[hat]->activeSelf()) << scene;
    EXPECT_EQ(cloth->oldHair(), hat) << scene;
  }
}
