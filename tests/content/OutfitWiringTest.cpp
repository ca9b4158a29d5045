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
// frame: the lobby figure by the lobby menu and the match player by the match
// controller, both from the profile (number - 1; the profile's hat is "Hat"),
// so the match shows the outfit the lobby showed.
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
    // Player waits in the plane (the drop switches it off on the first
    // frame); the outfit is worn once it is active.
    Step();
    figure->SetActive(true);
    Step(2);
    const size_t jacket = 1, pant = 0;
    const int hat = 4;  // "Hat" 5 - 1
    for (size_t i = 0; i < cloth->Jackets.size(); ++i)
      EXPECT_EQ(cloth->Jackets[i]->activeSelf(), i == jacket) << scene << " jacket " << i;
    EXPECT_FALSE(cloth->M_Body->activeSelf()) << scene;
    EXPECT_TRUE(cloth->Pants[pant]->activeSelf()) << scene;
    EXPECT_TRUE(cloth->HatsHelmet[hat]->activeSelf()) << scene;
    EXPECT_EQ(cloth->oldHair(), hat) << scene;
  }
}
