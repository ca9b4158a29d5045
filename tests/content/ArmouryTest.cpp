// The armoury's weapons as tuned, the loot table, and the loot over the
// match's loot points.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "content/ArmouryPrefabs.hpp"
#include "content/LootSpread.hpp"
#include "content/Scenes.hpp"
#include "loot/AidKit.hpp"
#include "loot/PickableAmmo.hpp"
#include "loot/PickableItem.hpp"
#include "platform/scene/Scene.hpp"
#include "player/InteractiveWeapon.hpp"
#include "support/TestApp.hpp"

using namespace isl;
using namespace isl::content;
using WT = InteractiveWeapon::WeaponType;
using WM = InteractiveWeapon::WeaponMode;

namespace {
using ArmouryTest = test::AppFixture;
}  // namespace

// The wants table is the expected tuning: each row's label is looked up under the "Weapons" group
// of the scene BuildArmoury filled, its fields are compared, and the weapon is kept in a map. The
// role checks then compare weapons with each other rather than with fixed numbers, so retuning is
// free as long as the ranking holds.
TEST_F(ArmouryTest, SixVariantsOfFiveWeaponsTunedForTheirRoles) {
  LoadScene([](Scene& s) { BuildArmoury(s); });
  struct Want {
    const char* label;
    WT type;
    WM mode;
    int burst;
    const char* listLabel;  // as the pick-up list writes it
  } wants[] = {{"Pistol", WT::SHORT, WM::SEMI, 1, "Pistol"},
               {"SMG", WT::LONG, WM::AUTO, 1, "SMG"},
               {"AssaultRifle", WT::LONG, WM::AUTO, 1, "Assault Rifle"},
               {"AssaultRifle Burst", WT::LONG, WM::BURST, 3, "Assault Rifle Burst"},
               {"MarksmanRifle", WT::LONG, WM::SEMI, 1, "Marksman Rifle"},
               {"Shotgun", WT::LONG, WM::SEMI, 1, "Shotgun"}};
  std::map<std::string, const InteractiveWeapon*> by;
  for (const Want& w : wants) {
    SceneNode* n = ArmouryTemplate(app->activeScene(), "Weapons", w.label);
    // A fatal check, since the lines below read through the pointer; the label tells which row was
    // missing.
    ASSERT_NE(n, nullptr) << w.label;
    auto* iw = n->GetComponent<InteractiveWeapon>();
    ASSERT_NE(iw, nullptr);
    EXPECT_EQ(iw->type, w.type) << w.label;
    EXPECT_EQ(iw->mode, w.mode) << w.label;
    EXPECT_EQ(iw->burstSize, w.burst) << w.label;
    EXPECT_EQ(iw->list.label, w.listLabel);
    EXPECT_NE(n->Find("muzzle"), nullptr) << w.label;
    EXPECT_TRUE(iw->shotSound && iw->reloadSound && iw->sprite && iw->list.icon) << w.label;
    EXPECT_EQ(n->layer(), 2);
    by[w.label] = iw;
  }
  // Roles: the marksman rifle hits hardest of the long-range guns, the
  // shotgun hardest of all but only up close, the SMG fires fastest.
  EXPECT_GT(by["MarksmanRifle"]->bulletDamage, 2.5f * by["AssaultRifle"]->bulletDamage);
  // operator[] would insert a null pointer for an unknown label, so the names used in these role
  // checks must match labels in the wants table.
  EXPECT_GT(by["Shotgun"]->bulletDamage, by["MarksmanRifle"]->bulletDamage);
  EXPECT_LT(by["Shotgun"]->range, 50);
  EXPECT_GT(by["MarksmanRifle"]->range, by["AssaultRifle"]->range);
  // The comparison is strict, so the SMG has to be left out or it would fail against itself.
  for (const auto& [label, w] : by)
    if (label != "SMG") {
      EXPECT_GT(by["SMG"]->shotRateFactor, w->shotRateFactor) << label;
    }
  // Each of the five ammunition types feeds some weapon.
  std::set<BulletType> ammo;
  // The set drops repeats: weapons may share an ammunition type, and only distinct types count
  // towards the five.
  for (const auto& t : WeaponTunings()) ammo.insert(t.ammo);
  EXPECT_EQ(ammo.size(), 5u);
}

TEST_F(ArmouryTest, TheLootTableIsSeededAndAWeaponComesWithItsAmmunition) {
  LoadScene([](Scene& s) { BuildArmoury(s); });
  // Both generators start from one seed and must be drawn from in step; an extra draw from one
  // alone would shift every later comparison.
  Random a(99), b(99);
  std::map<std::string, int> counts;
  for (int i = 0; i < 400; ++i) {
    std::vector<LootDrop> da = DrawLoot(a), db = DrawLoot(b);
    ASSERT_EQ(da.size(), db.size());
    for (size_t k = 0; k < da.size(); ++k) {
      EXPECT_EQ(da[k].name, db[k].name);
      EXPECT_NE(ArmouryTemplate(app->activeScene(), da[k].group, da[k].name), nullptr)
          << da[k].name;
    }
    // The first drop decides the kind of draw. A weapon must come as exactly two drops, the weapon
    // first and then the ammunition its tuning names.
    if (da[0].group == "Weapons") {
      ASSERT_EQ(da.size(), 2u);
      for (const auto& t : WeaponTunings())
        if (da[0].name == t.label) {
          EXPECT_EQ(da[1].name, BulletTypeName(t.ammo));
        }
    }
    // Weapons share one key. Other drops are counted by the first four characters of their name,
    // so variants of a kind add up together; "Bag " includes the space.
    ++counts[da[0].group == "Weapons" ? "weapon" : da[0].name.substr(0, 4)];
  }
  // Roughly the table's shares: about a quarter weapons, every kind present.
  EXPECT_GT(counts["weapon"], 60);
  // Of 400 draws a quarter is 100; the band from 60 to 140 allows 15 to 35 percent. The seed is
  // fixed, so the counts repeat from run to run.
  EXPECT_LT(counts["weapon"], 140);
  for (const char* k : {"Ammo", "AidK", "Helm", "Bag "}) EXPECT_GT(counts[k], 10) << k;
}

TEST_F(ArmouryTest, TheMatchPutsLootOnEveryLootPoint) {
  RegisterScenes(*app);
  app->scenes().LoadSceneNow(app->scenes().IndexOf("level1"));
  SceneNode* points = app->Find("LootPoints");
  SceneNode* loot = app->Find("Loot");
  ASSERT_TRUE(points && loot);
  ASSERT_GT(points->childCount(), 20);
  // There may be more loot than points, because one draw can give a weapon and its ammunition.
  EXPECT_GE(loot->childCount(), points->childCount());
  int weapons = 0, listed = 0;
  for (auto& n : loot->children()) {
    weapons += n->GetComponent<InteractiveWeapon>() != nullptr;
    bool any = n->GetComponent<InteractiveWeapon>() || n->GetComponent<PickableAmmo>() ||
               n->GetComponent<PickableItem>() || n->GetComponent<AidKit>();
    EXPECT_TRUE(any) << n->name();
    listed += any;
  }
  EXPECT_GT(weapons, 0);
  // Equal only if each child carries at least one of the four components, so a node that is no
  // kind of loot shows up here too.
  EXPECT_EQ(listed, loot->childCount());
}
