// Loot lying in the world: settling, the 2-unit listing, what each kind
// gives when taken, and the inventory panel's pause.
#include <gtest/gtest.h>

#include "lobby/ClothManager.hpp"
#include "loot/AidKit.hpp"
#include "loot/InventoryController.hpp"
#include "loot/PickableAmmo.hpp"
#include "loot/PickableItem.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "player/WeaponTestSupport.hpp"

using namespace isl;

namespace {
// Puts loot near the player and follows it from settling on the ground, through being listed
// within reach, to being taken, then checks how the inventory panel stops time. Put spawns an
// object and binds its list, a few Steps let it settle and add its button, and OnClick takes it.
// Another Step must pass before a taken object counts as gone, so tests watch it through a Ref,
// which turns null, and not through the raw pointer.
class PickablesTest : public test::WeaponFixture {
 protected:
  /// Loot from the armoury `offset` from the player, bound to the list.
  template <class T>
  T* Put(const std::string& name, Vec3 offset) {
    SceneNode* n =
        content::SpawnFromArmoury(app->activeScene(), "Loot", name, player->position() + offset);
    if (!n) return nullptr;
    T* t = n->GetComponent<T>();
    // Bound by hand so that the loot has no need to look these two up itself; the test of missing
    // list objects skips Put for that reason.
    t->list.PickViewRoot = app->Find(PickupList::kRootPath);
    t->list.ButtomSample = app->Find(PickupList::kTemplatePath);
    return t;
  }
  int ListedButtons() {
    SceneNode* content = app->Find(std::string(PickupList::kRootPath) + "/Viewport/Content");
    int n = 0;
    // A removed button can remain among the children until its destruction is carried out, so
    // those pending and those inactive are left out.
    for (auto& c : content->children()) n += c->activeSelf() && !c->pendingDestroy();
    return n;
  }
};
}  // namespace

TEST_F(PickablesTest, TwoLootObjectsInReachGiveTwoButtonsAndGoWhenThePlayerLeaves) {
  auto* a = Put<PickableAmmo>("Ammo_556", {1, 0, 0});
  auto* b = Put<AidKit>("AidKit", {-1, 0, 0.5f});
  Step(3);
  EXPECT_TRUE(a->list.show && b->list.show);
  EXPECT_EQ(ListedButtons(), 2);
  EXPECT_TRUE(app->Find(PickupList::kRootPath)->activeSelf());
  // Five units along x leave the ammunition 4 away and the kit about 6, both out of reach.
  player->set_position(player->position() + Vec3{5, 0, 0});
  Step(3);
  EXPECT_FALSE(a->list.show || b->list.show);
  EXPECT_EQ(ListedButtons(), 0);
  EXPECT_FALSE(app->Find(PickupList::kRootPath)->activeSelf());
}

// Nearer than 2 lists the loot and farther than 2 unlists it, while exactly 2 keeps whichever
// state came before. The test therefore reaches that distance once from each side.
TEST_F(PickablesTest, AtExactlyTwoUnitsNothingChanges) {
  auto* a = Put<PickableAmmo>("Ammo_9", {1.5f, 0, 0});
  Step(3);  // settled on the ground and listed
  ASSERT_TRUE(a->ground());
  ASSERT_TRUE(a->list.show);
  // Read only after settling, since the distances below are measured from where the item finally
  // rests.
  Vec3 item = a->node().position();
  Vec3 p = player->position();
  Vec3 away = (p - item).Normalized();
  // Exactly 2 from the item: still listed.
  player->set_position(item + away * 2.0f);
  // Calling Update directly runs just this check, with no frame in between that could shift the
  // player or the item.
  a->Update();
  EXPECT_TRUE(a->list.show);
  // Unlisted just beyond, and exactly at 2 it stays unlisted.
  player->set_position(item + away * 2.01f);
  a->Update();
  EXPECT_FALSE(a->list.show);
  player->set_position(item + away * 2.0f);
  a->Update();
  EXPECT_FALSE(a->list.show);
}

TEST_F(PickablesTest, LootSettlesOnTheFirstFrameFromNineUnitsAndSinksFromHigher) {
  auto* low = Put<PickableAmmo>("Ammo_45", {3, 8.9f, 3});
  auto* item = Put<PickableItem>("Helmet 1", {-3, 9.0f, 3});
  auto* high = Put<AidKit>("AidKit", {3, 12, -3});
  Step();
  EXPECT_TRUE(low->ground());
  EXPECT_NEAR(low->node().position().y, 0, 1e-3f);
  EXPECT_TRUE(item->ground());
  // An item rests its own collHeight above the ground, whereas ammunition and kits come down to 0.
  EXPECT_NEAR(item->node().position().y, item->collHeight, 1e-3f);
  EXPECT_FALSE(high->ground());
  float y = high->node().position().y;
  Step();
  EXPECT_NEAR(high->node().position().y, y - 0.05f, 1e-4f);
  // 12 - 9 = 3 units to sink at 0.05 a frame.
  ASSERT_TRUE(StepUntil([&] { return high->ground(); }, 70));
  // The sinking takes about 60 frames, so the limit of 70 leaves some room for rounding.
  EXPECT_NEAR(high->node().position().y, 0, 1e-3f);
}

TEST_F(PickablesTest, AHelmetReplacesTheArmourAndShowsOnTheHead) {
  auto* cloth = player->GetComponentInChildren<ClothManager>(true);
  ASSERT_TRUE(cloth);
  health->ExtraHelth = 30;
  auto* helmet = Put<PickableItem>("Helmet 3", {1, 0, 0});
  Step(3);
  ASSERT_TRUE(helmet->list.show);
  Ref<PickableItem> ref(helmet);
  helmet->OnClick();
  Step();
  // The helmet sets the armour to 100 and does not add to it: 30 before gives 100, not 130.
  EXPECT_EQ(health->ExtraHelth, 100);
  ASSERT_GE(cloth->HatsHelmet.size(), 3u);
  // Names count from 1 and the lists from 0, so "Helmet 3" is entry 2 and, below, "Bag 2" is entry
  // 1.
  EXPECT_TRUE(cloth->HatsHelmet[2]->activeSelf());
  EXPECT_FALSE(ref) << "the helmet is taken";
  EXPECT_EQ(Audio().PlayCount("pick-up"), 1);
  // A bag shows on the back and gives nothing else.
  auto* bag = Put<PickableItem>("Bag 2", {1, 0, 0});
  Step(3);
  bag->OnClick();
  Step();
  EXPECT_TRUE(cloth->Bags[1]->activeSelf());
  EXPECT_EQ(health->ExtraHelth, 100);
}

TEST_F(PickablesTest, AnAmmunitionBoxFillsItsPoolUpToTheLimitAndIsUsedUp) {
  health->set_Pool(BulletType::Ammo_12Guage, 95);
  auto* box = Put<PickableAmmo>("Ammo_12Guage", {1, 0, 0});
  Step(3);
  Ref<PickableAmmo> ref(box);
  EXPECT_EQ(box->Ammo, 10);
  box->Ammo = 20;
  box->OnClick();
  box->OnClick();  // a second tap before it is gone takes nothing more
  Step();
  // 95 + 20 would be 115, but the pool stops at 100 and the surplus is lost with the box.
  EXPECT_EQ(health->Pool(BulletType::Ammo_12Guage), 100);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(app->Find(PickupList::kRootPath)->activeSelf());
}

// Five is the most that can be carried. A sixth kit is still consumed when taken, although the
// count does not move.
TEST_F(PickablesTest, AnAidKitWithFiveCarriedIsUsedUpAndTheCountStaysFive) {
  for (int i = 0; i < 5; ++i) health->addAIdkit();
  auto* kit = Put<AidKit>("AidKit", {1, 0, 0});
  Step(3);
  Ref<AidKit> ref(kit);
  kit->OnClick();
  Step();
  EXPECT_EQ(health->Aidkits(), 5);
  EXPECT_FALSE(ref);
}

TEST_F(PickablesTest, MissingListObjectsAreLookedUpWithTheWarningForItemsAndKitsOnly) {
  // Spawned without Put, so the lists start unbound. At about 7 units from the player they are out
  // of reach, which shows that the lookup does not wait for the player to come near.
  SceneNode* a = content::SpawnFromArmoury(app->activeScene(), "Loot", "Ammo_9",
                                           player->position() + Vec3{5, 0, 5});
  SceneNode* h = content::SpawnFromArmoury(app->activeScene(), "Loot", "Helmet 1",
                                           player->position() + Vec3{-5, 0, 5});
  SceneNode* k = content::SpawnFromArmoury(app->activeScene(), "Loot", "AidKit",
                                           player->position() + Vec3{5, 0, -5});
  ASSERT_TRUE(a && h && k);
  Step(3);
  // Three objects look up their list but only two warn: the helmet and the kit. The ammunition
  // finds it silently.
  EXPECT_EQ(log.Count("Finding PickViewRoot & ButtomSample"), 2);
  EXPECT_TRUE(a->GetComponent<PickableAmmo>()->list.PickViewRoot);
  EXPECT_EQ(a->layer(), 2);  // shots and probes pass through loot
}

TEST_F(PickablesTest, TheInventoryPausesTheGameWhileOpen) {
  SceneNode& panel = app->activeScene().CreateNode("Inventory");
  // The panel starts hidden, so the first toggle opens it and the second closes it.
  panel.SetActive(false);
  auto& inv = app->activeScene().CreateNode("InventoryButton").AddComponent<InventoryController>();
  inv.inventoryPanel = &panel;
  Step();
  inv.ToggleInventory();
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_EQ(app->time().timeScale(), 0);
  double t = app->time().time();
  Step(10);
  // Frames go on running while the panel is open, but at a scale of 0 each adds nothing, so the
  // clock can be compared exactly.
  EXPECT_EQ(app->time().time(), t);
  inv.ToggleInventory();
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_EQ(app->time().timeScale(), 1);
  Step(10);
  EXPECT_GT(app->time().time(), t);
}
