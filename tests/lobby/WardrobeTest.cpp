// The wardrobe: rank locks applied 0.15 s after a tab opens and the saved
// item selected 0.2 s after, unlocks by an earned reward that the next tab
// opening takes back, hat choices unlocking in the hair panel, and the
// figure turning by drag.
#include <gtest/gtest.h>

#include "LobbyTestSupport.hpp"
#include "lobby/Charrotate.hpp"
#include "platform/input/PointerInput.hpp"
#include "platform/input/RawInput.hpp"
#include "platform/ui/UiKit.hpp"

namespace isl {
namespace {

using WardrobeTest = test::LobbyFixture;

TEST_F(WardrobeTest, ItemsLockBelowTheirRank) {
  MainMenu& m = OpenLobby();
  OpenWardrobe();
  m.OpenWardrobeTab(2);  // an item's routines run while it is shown
  ItemID* item = Item(m.JacketPanel, 4);
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(item->unlockLevel, 2);
  struct Case {
    int rank;
    bool unlocked;
  } cases[] = {{0, false}, {1, false}, {2, true}, {7, true}};
  for (const Case& c : cases) {
    item->setPlayerLevel(c.rank);
    StepSeconds(0.2f);
    EXPECT_EQ(item->unlocked(), c.unlocked) << c.rank;
    EXPECT_EQ(item->lockIcon->activeSelf(), !c.unlocked) << c.rank;
    EXPECT_EQ(item->toggle()->interactable, c.unlocked) << c.rank;
  }
}

TEST_F(WardrobeTest, TabShowsItsPanelThenLocksAfterAndSelectsTheSavedItemLater) {
  app->prefs().SetInt("Jacket", 5);  // a saved item above the rank still shows as selected
  MainMenu& m = OpenLobby();
  OpenWardrobe();
  StepSeconds(0.3f);
  m.OpenWardrobeTab(2);
  EXPECT_TRUE(m.JacketPanel->activeSelf());
  for (auto* p : {&m.FacePanel, &m.PantPanel, &m.ShoesPanel, &m.HairPanel, &m.HatPanel})
    EXPECT_FALSE((*p)->activeSelf());
  ItemID* open = Item(m.JacketPanel, 1);
  ItemID* locked = Item(m.JacketPanel, 5);
  ASSERT_TRUE(open && locked);
  Step(8);  // 0.13 s
  EXPECT_FALSE(locked->lockIcon->activeSelf());
  EXPECT_FALSE(locked->isOn());
  Step(2);  // 0.17 s: lock states are in
  EXPECT_TRUE(open->unlocked());
  EXPECT_FALSE(locked->unlocked());
  EXPECT_TRUE(locked->lockIcon->activeSelf());
  EXPECT_FALSE(locked->isOn());
  Step(3);  // 0.22 s: the saved item is selected
  EXPECT_TRUE(locked->isOn());
  EXPECT_FALSE(open->isOn());
  // Selecting the saved item opened no popup and changed no preview.
  EXPECT_FALSE(m.RewerdMsg->activeSelf());
  EXPECT_EQ(m.JACKET, 5);
}

TEST_F(WardrobeTest, UnlockByAdLastsUntilTheTabOpensAgain) {
  MainMenu& m = OpenLobby();
  OpenWardrobe();
  m.OpenWardrobeTab(3);
  m.OnClickChangeSkin(2);  // only the first tab opens this way
  EXPECT_FALSE(m.FacePanel->activeSelf());
  m.OnClickChangeSkin(1);
  EXPECT_TRUE(m.FacePanel->activeSelf());
  StepSeconds(0.3f);
  ItemID* face = Item(m.FacePanel, 6);
  ASSERT_NE(face, nullptr);
  ASSERT_FALSE(face->unlocked());
  face->UnlockByAd();
  EXPECT_TRUE(face->unlocked());
  EXPECT_FALSE(face->lockIcon->activeSelf());
  EXPECT_TRUE(face->toggle()->interactable);
  m.OpenWardrobeTab(3);
  StepSeconds(0.3f);
  EXPECT_TRUE(face->unlocked());  // a hidden panel's items are left alone
  m.OpenWardrobeTab(1);
  StepSeconds(0.3f);
  EXPECT_FALSE(face->unlocked());
  EXPECT_TRUE(face->lockIcon->activeSelf());
}

TEST_F(WardrobeTest, AnEarnedRewardUnlocksTheChosenItemOfItsPanel) {
  MainMenu& m = OpenLobby();
  OpenWardrobe();
  m.OpenWardrobeTab(4);
  StepSeconds(0.3f);
  ItemID* shoes = Item(m.ShoesPanel, 6);
  ASSERT_FALSE(shoes->unlocked());
  m.onChangeSoes(6);
  EXPECT_TRUE(m.player->Shoes[5]->activeSelf());
  EXPECT_FALSE(m.player->M_Foot->activeSelf());
  m.CompleteMethod(true, "simulated");
  EXPECT_TRUE(shoes->unlocked());
  EXPECT_EQ(profile().shoes, 6);
}

// A small wardrobe whose hair panel holds every hair-or-hat position: a hat
// chosen in the hat panel unlocks the hair panel's card at its position.
TEST_F(WardrobeTest, HatChoicesUnlockInTheHairPanel) {
  MainMenu* m = nullptr;
  std::vector<ItemID*> hair, hats;
  LoadScene([&](Scene& s) {
    SceneNode& menuNode = s.CreateNode("Menu");
    m = &menuNode.AddComponent<MainMenu>();
    for (auto [name, list] : {std::pair{"HairPanel", &hair}, std::pair{"HatPanel", &hats}}) {
      SceneNode& panel = s.CreateNode(name, &menuNode);
      for (int n = 0; n < 9; ++n) {
        SceneNode& card = s.CreateNode("Item" + std::to_string(n), &panel);
        card.AddComponent<Toggle>();
        auto& item = card.AddComponent<ItemID>();
        item.ID = n;
        item.unlockLevel = 5;
        list->push_back(&item);
      }
      (name == std::string("HairPanel") ? m->HairPanel : m->HatPanel) = &panel;
    }
  });
  Step();
  m->onChangeHairOrHat(7);
  EXPECT_EQ(m->FunctionClicked, 5);
  EXPECT_EQ(m->ClickedIndex, 7);
  EXPECT_EQ(m->HAT, 7);
  m->CompleteMethod(true, "simulated");
  for (int n = 0; n < 9; ++n) {
    EXPECT_EQ(hair[n]->unlocked(), n == 7) << n;
    EXPECT_FALSE(hats[n]->unlocked()) << n;
  }
}

TEST_F(WardrobeTest, DraggingTurnsTheFigureAndReleasingEndsTheDrag) {
  Charrotate* turn = nullptr;
  LoadScene([&](Scene& s) { turn = &s.CreateNode("PlayerMenu").AddComponent<Charrotate>(); });
  RawInput& raw = app->System<RawInput>();
  app->System<PointerInput>();  // the window driver's pointers reach the game
  auto frame = [&](float x, bool down) {
    raw.pointers = {RawPointer{0, {x, 300}, down, false}};
    Step(1, 0.02f);
  };
  auto yaw = [&] { return turn->node().localEulerAngles().y; };
  frame(500, false);
  frame(500, true);  // pressed: no turn yet
  EXPECT_TRUE(turn->dragging());
  EXPECT_NEAR(yaw(), 0.0f, 1e-3f);
  frame(490, true);  // 10 px left in 0.02 s at 150 degrees per pixel per second
  EXPECT_NEAR(yaw(), 30.0f, 1e-2f);
  frame(500, true);  // back right: the negative way
  EXPECT_NEAR(yaw(), 0.0f, 1e-2f);
  frame(450, false);  // released after moving: no final turn
  EXPECT_FALSE(turn->dragging());
  EXPECT_NEAR(yaw(), 0.0f, 1e-2f);
  frame(400, false);  // hovering turns nothing
  EXPECT_NEAR(yaw(), 0.0f, 1e-2f);
}

TEST_F(WardrobeTest, APressOnAMenuWidgetTurnsNothing) {
  Charrotate* turn = nullptr;
  LoadScene([&](Scene& s) {
    turn = &s.CreateNode("PlayerMenu").AddComponent<Charrotate>();
    SceneNode& canvas = uikit::CreateCanvas(s, "Menu");
    uikit::CreatePanel(canvas, "Wardrobe", {{0, 0.5f}, {400, 600}, {0, 0}});
  });
  RawInput& raw = app->System<RawInput>();
  app->System<PointerInput>();
  for (float x : {200.0f, 200.0f, 150.0f, 100.0f}) {  // a drag that starts on the panel
    raw.pointers = {RawPointer{0, {x, 360}, true, false}};
    Step(1, 0.02f);
  }
  EXPECT_FALSE(turn->dragging());
  EXPECT_NEAR(turn->node().localEulerAngles().y, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace isl
