// The outfit applier on a small figure of named piece nodes: which piece of
// each category shows for each index, the default parts, the untouched first
// head, and the hair remembered across helmets.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lobby/ClothManager.hpp"
#include "platform/scene/Scene.hpp"
#include "profile/ProfileRecord.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

// Builds a figure with a default part for head, body, legs and feet, and short lists of pieces
// beside them. The lists are short so that the cases can easily step past either end. In the six
// hat entries, 0 to 2 act as helmets and 3 to 5 as hair.
class ClothManagerTest : public test::AppFixture {
 protected:
  void SetUp() override {
    LoadScene([this](Scene& s) {
      SceneNode& fig = s.CreateNode("PlayerMenu");
      for (const char* part : {"M_Head", "M_Body", "M_Lags", "M_Foot"}) s.CreateNode(part, &fig);
      auto group = [&](const char* name, const char* prefix, int n) {
        SceneNode& g = s.CreateNode(name, &fig);
        for (int i = 0; i < n; ++i) s.CreateNode(prefix + std::to_string(i), &g);
      };
      group("Head", "Head", 3);
      group("Jackets", "Jacket", 2);
      group("Pants", "Pant", 2);
      group("Shoes", "Shoe", 2);
      group("HatsHelmet", "Hat", 6);
      group("Bags", "Bag", 3);
      // Binding comes last because it fills the component's lists from the figure's child nodes,
      // which must exist by then. The scene owns the component; cloth only points to it.
      cloth = &fig.AddComponent<ClothManager>();
      BindOutfitPieces(*cloth, fig);
    });
  }
  // Reads the node's own active flag, not that of its parents. A wrong name is recorded as a
  // failure and returns false, so the test goes on without touching a null node.
  bool Shown(const char* name) {
    SceneNode* n = app->activeScene().FindPath(std::string("PlayerMenu/") + name);
    EXPECT_NE(n, nullptr) << name;
    return n && n->activeSelf();
  }
  /// Indices of the shown entries of a list.
  static std::vector<int> ShownEntries(const std::vector<Ref<SceneNode>>& list) {
    std::vector<int> out;
    // The result holds positions in the list passed in. Every entry is dereferenced, so the list
    // must not contain a destroyed piece.
    for (size_t k = 0; k < list.size(); ++k)
      if (list[k]->activeSelf()) out.push_back(static_cast<int>(k));
    return out;
  }

  ClothManager* cloth = nullptr;
};

TEST_F(ClothManagerTest, BindsTheFigurePiecesInOrder) {
  ASSERT_EQ(cloth->Head.size(), 3u);
  ASSERT_EQ(cloth->HatsHelmet.size(), 6u);
  ASSERT_EQ(cloth->Bags.size(), 3u);
  EXPECT_EQ(cloth->Jackets[1]->name(), "Jacket1");
  EXPECT_EQ(cloth->HatsHelmet[4]->name(), "Hat4");
  EXPECT_EQ(cloth->M_Lags->name(), "M_Lags");
  // Before any hair has been worn, the remembered hair is already 3, the first hair entry, so
  // taking off a helmet has something to show.
  EXPECT_EQ(cloth->oldHair(), 3);
}

TEST_F(ClothManagerTest, HeadNumbersShowTheirHeadAndLeaveTheFirstAlone) {
  struct Case {
    int number;  // 1-based, as the profile holds it
    bool defaultHead;
    std::vector<int> heads;  // shown entries from 1 on
  };
  const Case cases[] = {{1, true, {}}, {2, false, {1}}, {3, false, {2}},
                        {4, true, {}}, {0, true, {}},   {-3, true, {}}};
  // Running all cases with the first head shown and again with it hidden proves that SetHead
  // leaves it alone. With one starting state, code that forced it to that state would pass too.
  for (bool firstShown : {false, true}) {
    cloth->Head[0]->SetActive(firstShown);
    for (const Case& c : cases) {
      // Profile numbers start at 1 and the setters take indices from 0. Number 2 becomes index 1
      // and shows Head1; number 1 becomes index 0 and shows the default head; number 4 becomes
      // index 3, past the three entries, and does the same.
      cloth->SetHead(c.number - 1);
      EXPECT_EQ(Shown("M_Head"), c.defaultHead) << c.number;
      std::vector<int> shown;
      for (int k = 1; k < 3; ++k)
        if (cloth->Head[k]->activeSelf()) shown.push_back(k);
      EXPECT_EQ(shown, c.heads) << c.number;
      EXPECT_EQ(cloth->Head[0]->activeSelf(), firstShown) << c.number;
    }
  }
}

TEST_F(ClothManagerTest, JacketsPantsAndShoesFallBackToTheDefaultPart) {
  struct Category {
    // The setter is wrapped in a function so one table of cases can run against all three
    // categories.
    std::function<void(ClothManager&, int)> set;
    const std::vector<Ref<SceneNode>>& list;
    const char* defaultPart;
  };
  const Category categories[] = {
      {[](ClothManager& c, int i) { c.SetJackets(i); }, cloth->Jackets, "M_Body"},
      {[](ClothManager& c, int i) { c.SetPants(i); }, cloth->Pants, "M_Lags"},
      {[](ClothManager& c, int i) { c.SetShoes(i); }, cloth->Shoes, "M_Foot"}};
  struct Case {
    int number;
    bool defaultPart;
    std::vector<int> shown;
  };
  // Unlike the heads, index 0 is a real piece here, so number 1 hides the default part. Number 0
  // becomes -1 and number 3 becomes 2, just outside a list of two, and both bring the default
  // back.
  const Case cases[] = {
      {1, false, {0}}, {0, true, {}}, {2, false, {1}}, {3, true, {}}, {-7, true, {}}};
  for (const Category& cat : categories) {
    for (const Case& c : cases) {
      cat.set(*cloth, c.number - 1);
      EXPECT_EQ(Shown(cat.defaultPart), c.defaultPart) << cat.defaultPart << " " << c.number;
      EXPECT_EQ(ShownEntries(cat.list), c.shown) << cat.defaultPart << " " << c.number;
    }
  }
}

TEST_F(ClothManagerTest, HelmetsLeaveTheRememberedHairAndRemoveHelmetPutsItBack) {
  // Nothing worn yet: the first hair entry comes back.
  cloth->SetHatsHelment(1);
  EXPECT_EQ(ShownEntries(cloth->HatsHelmet), std::vector<int>{1});
  cloth->RemoveHelmet();
  EXPECT_EQ(ShownEntries(cloth->HatsHelmet), std::vector<int>{3});

  cloth->SetHatsHelment(5);
  EXPECT_EQ(cloth->oldHair(), 5);
  EXPECT_EQ(ShownEntries(cloth->HatsHelmet), std::vector<int>{5});
  // Each helmet replaces the hair on show without replacing the remembered 5, even after several
  // helmets in a row.
  for (int helmet : {0, 1, 2}) {
    cloth->SetHatsHelment(helmet);
    EXPECT_EQ(cloth->oldHair(), 5);
    EXPECT_EQ(ShownEntries(cloth->HatsHelmet), std::vector<int>{helmet});
  }
  cloth->RemoveHelmet();
  EXPECT_EQ(ShownEntries(cloth->HatsHelmet), std::vector<int>{5});

  // An index past the list shows nothing, and still counts as the hair worn.
  cloth->SetHatsHelment(9);
  EXPECT_TRUE(ShownEntries(cloth->HatsHelmet).empty());
  EXPECT_EQ(cloth->oldHair(), 9);
  // A negative index takes everything off but does not count as hair, so the 9 stays remembered.
  cloth->SetHatsHelment(-1);
  EXPECT_TRUE(ShownEntries(cloth->HatsHelmet).empty());
  EXPECT_EQ(cloth->oldHair(), 9);
}

TEST_F(ClothManagerTest, BagsShowOneOrNone) {
  cloth->SetBag(1);
  EXPECT_EQ(ShownEntries(cloth->Bags), std::vector<int>{1});
  cloth->SetBag(-1);
  EXPECT_TRUE(ShownEntries(cloth->Bags).empty());
  // Index 3 is one past the last of the three bags. There is no default bag to fall back to, so
  // nothing shows.
  cloth->SetBag(3);
  EXPECT_TRUE(ShownEntries(cloth->Bags).empty());
}

TEST_F(ClothManagerTest, WearsTheProfileOutfitFromItemNumbers) {
  ProfileRecord p;  // every item number 1: default head, first jacket, trousers, shoes, helmet 0
  WearProfileOutfit(*cloth, p);
  EXPECT_TRUE(Shown("M_Head"));
  EXPECT_FALSE(Shown("M_Body"));
  EXPECT_EQ(ShownEntries(cloth->Jackets), std::vector<int>{0});
  EXPECT_EQ(ShownEntries(cloth->HatsHelmet), std::vector<int>{0});
  p.head = 3;
  p.jacket = 0;
  p.pant = 2;
  p.shoes = 9;
  p.hat = 5;
  // The second outfit goes on over the first, so pieces from the first must also come off. Jacket
  // 0 becomes -1 and shoes 9 become 8, both outside their lists, so the default parts return; hat
  // 5 becomes 4, a hair entry, and is remembered.
  WearProfileOutfit(*cloth, p);
  EXPECT_FALSE(Shown("M_Head"));
  EXPECT_TRUE(Shown("Head/Head2"));
  EXPECT_TRUE(Shown("M_Body"));
  EXPECT_TRUE(ShownEntries(cloth->Jackets).empty());
  EXPECT_EQ(ShownEntries(cloth->Pants), std::vector<int>{1});
  EXPECT_TRUE(Shown("M_Foot"));
  EXPECT_EQ(ShownEntries(cloth->HatsHelmet), std::vector<int>{4});
  EXPECT_EQ(cloth->oldHair(), 4);
}

TEST_F(ClothManagerTest, MissingPiecesAreSkipped) {
  app->activeScene().Destroy(*cloth->Jackets[0]);
  app->activeScene().Destroy(*cloth->M_Body);
  Step();  // destruction happens at the end of the frame
  // The reference must read as empty once its node is gone, since the setters depend on that to
  // skip a piece.
  ASSERT_FALSE(cloth->Jackets[0]);
  // The first call selects the destroyed jacket and the second has to pass over it to reach
  // Jacket1. The default body part is gone as well, so neither call may touch it.
  cloth->SetJackets(0);
  cloth->SetJackets(1);
  // Position 0 here is Jacket1, as the list passed in holds only the surviving jacket.
  EXPECT_EQ(ShownEntries({cloth->Jackets[1]}), std::vector<int>{0});
  ClothManager empty;  // nothing bound at all
  empty.SetHead(2);
  empty.SetHatsHelment(4);
  empty.RemoveHelmet();
  // Hair is remembered by index alone, so 4 is kept even with an empty list, and RemoveHelmet must
  // cope with an index that has no entry.
  EXPECT_EQ(empty.oldHair(), 4);
}

}  // namespace
}  // namespace isl
