// Taking, switching, dropping and reloading weapons: the slot rules, the
// change order, the reload arithmetic and what is listed when.
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiSystem.hpp"
#include "player/WeaponTestSupport.hpp"
#include "player/WeaponUIManager.hpp"

using namespace isl;

namespace {
using WeaponSlotsTest = test::WeaponFixture;
}  // namespace

TEST_F(WeaponSlotsTest, ASecondShortWeaponDropsTheFirstOneUnitUpAndTakesSlotOne) {
  InteractiveWeapon* first = Take("Pistol");
  ASSERT_TRUE(first);
  EXPECT_EQ(shooter->getWeaponId(), 1);
  EXPECT_EQ(shooter->weapon(1), first);
  EXPECT_TRUE(first->held());
  // A held weapon is never listed, however close.
  EXPECT_FALSE(first->list.button);

  // A second short weapon: another pistol.
  InteractiveWeapon* second = Drop("Pistol", {0.6f, 0.3f, 0.8f});
  ASSERT_TRUE(StepUntil([&] { return second->shown() && second->pickable(); }, 30));
  Vec3 heldAt = first->node().position();
  second->OnClick();
  EXPECT_EQ(shooter->weapon(1), second);
  EXPECT_EQ(shooter->getWeaponId(), 1);
  EXPECT_FALSE(first->held());
  EXPECT_EQ(first->node().parent(), nullptr);
  EXPECT_NEAR(first->node().position().y, heldAt.y + 1, 1e-4f);
  EXPECT_NEAR(first->node().position().x, heldAt.x, 1e-4f);
}

TEST_F(WeaponSlotsTest, ChangeStepsTwoToEmptyHandsThenToOne) {
  InteractiveWeapon* pistol = Take("Pistol");
  InteractiveWeapon* rifle = Take("AssaultRifle");
  ASSERT_TRUE(pistol && rifle);
  ASSERT_EQ(shooter->getWeaponId(), 2);
  EXPECT_EQ(rifle->node().parent()->name(), "GunHolder");
  EXPECT_EQ(pistol->node().parent()->name(), "PistolHolder");
  Step(2);
  const int expected[] = {0, 1, 2, 0};
  for (int slot : expected) {
    Tap("Change", 3);
    EXPECT_EQ(shooter->getWeaponId(), slot);
    EXPECT_EQ(anim->GetInteger("Weapon"), slot == 0 ? 0 : slot == 1 ? 1 : 2);
  }
  // Holstered: the rifle on the back, the pistol on the hip.
  EXPECT_EQ(rifle->node().parent()->name(), "RfileHolder");
  // With slot 1 empty the change from empty hands skips it.
  Tap("Change", 3);
  ASSERT_EQ(shooter->getWeaponId(), 1);
  shooter->dropWeapon();
  EXPECT_EQ(shooter->weapon(1), nullptr);
  EXPECT_EQ(shooter->getWeaponId(), 0);
  Tap("Change", 3);
  EXPECT_EQ(shooter->getWeaponId(), 2);
}

TEST_F(WeaponSlotsTest, ReloadArithmetic) {
  struct Case {
    int mag, reserve, wantMag, wantReserve;
    bool reloads;
  } cases[] = {
      {10, 5, 15, 0, true},     // less reserve than the need: all of it goes in
      {10, 50, 30, 30, true},   // a full magazine, the rest stays in reserve
      {30, 50, 30, 50, false},  // full: nothing changes
      {10, 0, 10, 0, false},    // no reserve: nothing changes
      {0, 20, 20, 0, true},
  };
  InteractiveWeapon* w = Take("AssaultRifle");
  ASSERT_TRUE(w);
  ASSERT_EQ(w->getFullMag(), 30);
  for (const Case& c : cases) {
    w->ResetBullets();
    while (w->getMag() > c.mag) w->Shoot();
    w->setBullet(c.reserve);
    EXPECT_EQ(w->StartReload(), c.reloads) << c.mag << "/" << c.reserve;
    EXPECT_EQ(w->getMag(), c.wantMag) << c.mag << "/" << c.reserve;
    EXPECT_EQ(w->getBullet(), c.wantReserve) << c.mag << "/" << c.reserve;
  }
}

TEST_F(WeaponSlotsTest, TheReloadButtonRefillsWithSoundOnlyWhenThereIsSomethingToDo) {
  InteractiveWeapon* w = Take("AssaultRifle");
  ASSERT_TRUE(w);
  Step(5);
  Audio().ClearRecords();
  Tap("R", 2);  // full magazine: nothing
  EXPECT_EQ(Audio().PlayCount("reload"), 0);
  EXPECT_FALSE(anim->GetBool("Reload"));
  for (int i = 0; i < 7; ++i) w->Shoot();
  Tap("R", 2);
  EXPECT_EQ(w->getMag(), 30);
  EXPECT_EQ(w->getBullet(), 83);
  EXPECT_EQ(Audio().PlayCount("reload"), 1);
  EXPECT_TRUE(anim->GetBool("Reload"));
  // The reload clip ends the reload.
  EXPECT_TRUE(StepUntil([&] { return !anim->GetBool("Reload"); }, 300));
}

TEST_F(WeaponSlotsTest, ADroppedWeaponIsListedAgainOnlyAfterThePlayerLeftAndCameBack) {
  InteractiveWeapon* w = Take("AssaultRifle");
  ASSERT_TRUE(w);
  Hold("Q", 1);
  Step(2);
  EXPECT_EQ(shooter->getWeaponId(), 0);
  EXPECT_EQ(shooter->weapon(2), nullptr);
  EXPECT_FALSE(w->held());
  // It does not offer itself again on its own.
  EXPECT_FALSE(w->list.button) << "listed again without the player leaving";
  // Away, let it land, and back beside it.
  player->set_position(player->position() + Vec3{6, 0, 0});
  Step(60);
  EXPECT_FALSE(w->shown());
  Vec3 lying = w->node().position();
  player->set_position({lying.x + 0.8f, player->position().y, lying.z});
  Step(3);
  EXPECT_TRUE(w->list.button);
  EXPECT_TRUE(w->pickable());
}

TEST_F(WeaponSlotsTest, WeaponHudShowsTheMagazineAsRoundsAndCounts) {
  InteractiveWeapon* w = Take("AssaultRifle");
  ASSERT_TRUE(w);
  auto* hud = app->Find("GameController/ScreenHUD")->GetComponent<WeaponUIManager>();
  ASSERT_TRUE(hud && hud->totalBulletsHud());
  EXPECT_EQ(hud->totalBulletsHud()->text, "30/90");
  EXPECT_TRUE(app->Find("GameController/ScreenHUD/WeaponHUD")->activeSelf());
  w->Shoot();
  w->Shoot();
  SceneNode* marks = hud->bulletMag();
  ASSERT_GE(marks->childCount(), 31);
  auto colour = [&](int i) { return marks->GetChild(i)->GetComponent<Image>()->color; };
  EXPECT_EQ(colour(27).a, 1.0f);                     // loaded
  EXPECT_EQ(colour(28).r, hud->emptyBulletColor.r);  // fired
  EXPECT_EQ(colour(30).a, 0.0f);                     // beyond the magazine
  Tap("Change", 2);                                  // empty hands hide the HUD
  EXPECT_FALSE(app->Find("GameController/ScreenHUD/WeaponHUD")->activeSelf());
}

TEST_F(WeaponSlotsTest, ACopyOfAWeaponInTheWorldHoldsItsOwnColliderBodyAndListing) {
  InteractiveWeapon* w = Drop("SMG", {3, 0.3f, 3});
  ASSERT_TRUE(w);
  Step(2);
  ASSERT_TRUE(w->collider() && w->body());
  SceneNode& copy = app->Instantiate(w->node());
  auto* c = copy.GetComponent<InteractiveWeapon>();
  ASSERT_TRUE(c);
  EXPECT_EQ(&c->collider()->node(), &copy);
  EXPECT_EQ(&c->body()->node(), &copy);
  // The shared list objects stay the scene's.
  EXPECT_EQ(c->list.PickViewRoot.get(), w->list.PickViewRoot.get());
  Step(2);
  EXPECT_EQ(c->getMag(), w->getMag());
}

// The HUD's ammunition row goes with the weapon box: hidden with no weapon
// in hand (as from the plane until the first weapon), shown with one.
TEST_F(WeaponSlotsTest, TheAmmunitionRowShowsOnlyWithAWeaponInHand) {
  SceneNode* pools = app->Find("GameController/ScreenHUD/AmmoPools");
  ASSERT_NE(pools, nullptr);
  Step();
  EXPECT_FALSE(pools->activeInHierarchy());
  InteractiveWeapon* pistol = Take("Pistol");
  ASSERT_TRUE(pistol);
  EXPECT_TRUE(pools->activeInHierarchy());
  // Full pools: every count on one line inside its box, clear of its calibre.
  for (int t = 0; t < kBulletTypeCount; ++t) {
    BulletType type{};
    ASSERT_TRUE(BulletTypeFromInt(t, type));
    health->set_Pool(type, PlayerHealthManager::kPoolLimit[t]);
  }
  health->UpdateText();
  Step();
  app->System<UiSystem>().LayoutAll();
  const FontSet fonts = app->System<UiSystem>().fonts();
  for (auto& cell : pools->children()) {
    SCOPED_TRACE(cell->name());
    Text* count = cell->Find("Count")->GetComponent<Text>();
    ASSERT_EQ(count->text.size(), 3u);
    TextLayoutResult laid = count->Layout(fonts);
    EXPECT_EQ(laid.lineWidths.size(), 1u);
    EXPECT_LE(laid.width, count->node().GetComponent<RectTransform>()->rect().width);
  }
  Tap("Q", 3);  // dropped: empty hands again
  EXPECT_EQ(shooter->weapon(1), nullptr);
  EXPECT_FALSE(pools->activeInHierarchy());
}
