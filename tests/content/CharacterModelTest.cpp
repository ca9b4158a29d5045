// The dressed figure: every catalogue item present on the skeleton, switched
// as one node, surviving deactivation and cloning.
#include <gtest/gtest.h>

#include "content/CharacterModel.hpp"
#include "content/OutfitCatalog.hpp"
#include "platform/animation/Skeleton.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Scene.hpp"
#include "support/TestApp.hpp"

using namespace isl;
using namespace isl::content;

namespace {

// Compares the node's name with each human bone's name. Null gives false, so a part without a
// parent fails the expectation instead of crashing the test.
bool IsBone(const SceneNode* n) {
  if (!n) return false;
  for (int i = 0; i < kHumanBoneCount; ++i)
    if (HumanBoneName(static_cast<HumanBone>(i)) == n->name()) return true;
  return false;
}

// An item's visible parts hang on bones, not below the item node, so they are reached through the
// list its OutfitPiece keeps. The item must have that component.
std::vector<SceneNode*> Parts(SceneNode* item) {
  std::vector<SceneNode*> out;
  for (auto& r : item->GetComponent<OutfitPiece>()->parts) out.push_back(r.get());
  return out;
}

// Builds one figure while the scene loads and keeps the builder's FigureParts. Its pointers lead
// to nodes of that scene, so they are good only while the scene is loaded.
class CharacterModelTest : public test::AppFixture {
 protected:
  void SetUp() override {
    LoadScene([this](Scene& s) {
      SceneNode& c = s.CreateNode("Figure");
      parts = BuildHumanoidCharacter(c);
    });
    figure = app->Find("Figure");
  }
  FigureParts parts;
  SceneNode* figure = nullptr;
};

}  // namespace

TEST_F(CharacterModelTest, EveryItemHangsOnTheSkeletonHiddenUntilWorn) {
  OutfitCatalog c = MakeOutfitCatalog();
  ASSERT_NE(figure->GetComponent<Skeleton>(), nullptr);
  EXPECT_EQ(parts.Head.size(), c.Head.size());
  EXPECT_EQ(parts.Jackets.size(), c.Jackets.size());
  EXPECT_EQ(parts.Pants.size(), c.Pants.size());
  EXPECT_EQ(parts.Shoes.size(), c.Shoes.size());
  EXPECT_EQ(parts.HatsHelmet.size(), c.HatsHelmet.size());
  EXPECT_EQ(parts.Bags.size(), c.Bags.size());
  // These four are the figure's starting look: shown at once with their parts, while the catalogue
  // items below begin hidden.
  for (SceneNode* d : {parts.M_Head, parts.M_Body, parts.M_Lags, parts.M_Foot}) {
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->activeInHierarchy()) << d->name();
    for (SceneNode* p : Parts(d)) EXPECT_TRUE(p->activeInHierarchy()) << d->name();
  }
  for (auto* cat :
       {&parts.Head, &parts.Jackets, &parts.Pants, &parts.Shoes, &parts.HatsHelmet, &parts.Bags})
    for (SceneNode* item : *cat) {
      EXPECT_FALSE(item->activeSelf()) << item->name();
      std::vector<SceneNode*> ps = Parts(item);
      EXPECT_FALSE(ps.empty()) << item->name();
      for (SceneNode* p : ps) {
        EXPECT_TRUE(IsBone(p->parent())) << item->name();
        EXPECT_TRUE(p->IsChildOf(*figure));
        // The part's own flag must be off. Hiding the item node cannot reach it through the
        // hierarchy, because its parent is a bone.
        EXPECT_FALSE(p->activeSelf()) << item->name();
        EXPECT_NE(p->GetComponent<MeshRenderer>(), nullptr);
      }
    }
}

TEST_F(CharacterModelTest, SwitchingTheItemNodeShowsAndHidesItsParts) {
  // The jacket and the default body are separate switches: showing one does not hide the other
  // here, so the test sets both.
  SceneNode* jacket = parts.Jackets[2];
  jacket->SetActive(true);
  parts.M_Body->SetActive(false);
  for (SceneNode* p : Parts(jacket)) EXPECT_TRUE(p->activeInHierarchy());
  for (SceneNode* p : Parts(parts.M_Body)) EXPECT_FALSE(p->activeInHierarchy());
  // The whole figure put away and brought back wears the same.
  figure->SetActive(false);
  // One frame passes while the figure is away, so a change made by an update in that time would be
  // noticed as well.
  Step();
  figure->SetActive(true);
  for (SceneNode* p : Parts(jacket)) EXPECT_TRUE(p->activeInHierarchy());
  for (SceneNode* p : Parts(parts.M_Body)) EXPECT_FALSE(p->activeInHierarchy());
  jacket->SetActive(false);
  for (SceneNode* p : Parts(jacket)) EXPECT_FALSE(p->activeInHierarchy());
  // Dressed while put away: shows once the figure is back.
  figure->SetActive(false);
  // Nothing under an inactive figure is active in the hierarchy, so the switch has to be
  // remembered on the parts and take effect when the figure returns. Here no frame passes in
  // between.
  parts.HatsHelmet[4]->SetActive(true);
  figure->SetActive(true);
  for (SceneNode* p : Parts(parts.HatsHelmet[4])) EXPECT_TRUE(p->activeInHierarchy());
}

// Runs its own application because the clothes must be switched inside the scene builder, before
// loading has finished; the fixture's figure is complete by the time a test body starts. The
// temporary directory is declared first, so it outlives the application that uses it.
TEST(CharacterModelBuildTest, AFigureDressedWhileBuildingShowsWhatItWears) {
  test::TempDir dir;
  AppConfig cfg;
  cfg.dataDir = dir.path;
  Application app(cfg);
  FigureParts parts;
  app.scenes().Register(0, "dressed", [&](Scene& s) {
    parts = BuildHumanoidCharacter(s.CreateNode("Figure"));
    parts.Pants[1]->SetActive(true);
    parts.M_Lags->SetActive(false);
  });
  app.scenes().LoadSceneNow(0);
  for (SceneNode* p : Parts(parts.Pants[1])) EXPECT_TRUE(p->activeInHierarchy());
  for (SceneNode* p : Parts(parts.M_Lags)) EXPECT_FALSE(p->activeInHierarchy());
}

TEST_F(CharacterModelTest, AClonedFigureSwitchesItsOwnParts) {
  // The clone's items must refer to the clone's own parts. If the copied list still pointed at the
  // original, the bag's parts would fail IsChildOf(clone), and the original's bag would appear at
  // the end.
  SceneNode& clone = app->activeScene().Instantiate(*figure);
  // Found by path, because the fixture's parts hold pointers into the original figure only.
  SceneNode* bags = clone.Find("Outfit/Bags");
  ASSERT_NE(bags, nullptr);
  // Child 1 here is compared with parts.Bags[1] below, so the group's child order has to follow
  // the order of the list.
  SceneNode* bag = bags->GetChild(1);
  bag->SetActive(true);
  for (SceneNode* p : Parts(bag)) {
    EXPECT_TRUE(p->IsChildOf(clone));
    EXPECT_TRUE(p->activeInHierarchy());
  }
  for (SceneNode* p : Parts(parts.Bags[1])) EXPECT_FALSE(p->activeInHierarchy());
}
