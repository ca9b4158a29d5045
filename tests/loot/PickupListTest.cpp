/*
 * Drives PickupList objects against a small scene built in code and checks how two pickups share
 * one on-screen list. Each object first finds the list through Ready, then Show adds its button
 * and Remove takes that button away. Both objects hold the same list root, so whether it is
 * visible depends on the buttons left in it and not on one object. Results of Show and Remove are
 * read after a Step.
 */
#include <gtest/gtest.h>

#include "loot/PickupList.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ScrollList.hpp"
#include "support/TestApp.hpp"

using namespace isl;
using isl::test::AppFixture;

namespace {
// The list and its sample button start inactive, so an active state seen later has to come from
// Show. The 0.9 scale lets the test tell that a new button took its scale from the sample.
void BuildList(Scene& s) {
  SceneNode& rig = s.CreateNode("TCX-FPP-Rig");
  SceneNode& canvas = s.CreateNode("TCX-Canvas", &rig);
  canvas.AddComponent<Canvas>();
  SceneNode& list = s.CreateNode("PickUP-Items-List", &canvas);
  list.AddComponent<RectTransform>();
  SceneNode& viewport = s.CreateNode("Viewport", &list);
  viewport.AddComponent<RectTransform>();
  SceneNode& content = s.CreateNode("Content", &viewport);
  content.AddComponent<RectTransform>();
  SceneNode& sample = s.CreateNode("ButtonSample", &content);
  sample.AddComponent<RectTransform>();
  sample.AddComponent<Image>();
  sample.AddComponent<Button>();
  sample.set_localScale({0.9f, 0.9f, 1});
  sample.SetActive(false);
  list.SetActive(false);
}
}  // namespace

using PickupListTest = AppFixture;

TEST_F(PickupListTest, TwoObjectsTwoButtonsAndTheLastRemovalHidesTheList) {
  LoadScene(BuildList);
  PickupList a, b;
  a.icon = MakeSprite(std::make_shared<Texture>(4, 4), "rifle");
  // The first call looks the list up (with the warning) and does nothing else.
  EXPECT_FALSE(a.Ready(*app, true));
  EXPECT_EQ(log.Count("Finding PickViewRoot & ButtomSample"), 1);
  EXPECT_TRUE(a.Ready(*app, true));
  // The lookup is per object: b fails its first call although a has already found the list.
  // Passing false keeps the log count at 1.
  EXPECT_FALSE(b.Ready(*app, false));
  EXPECT_EQ(log.Count("Finding PickViewRoot & ButtomSample"), 1);
  ASSERT_TRUE(b.Ready(*app, false));
  int clicksA = 0;
  a.Show(*app, [&] { ++clicksA; });
  b.Show(*app, [] {});
  Step();
  SceneNode& content = *a.ItemView;
  EXPECT_TRUE(a.show && b.show);
  EXPECT_TRUE(a.PickViewRoot->activeSelf());
  ASSERT_EQ(content.childCount(), 3);  // template + two buttons
  EXPECT_TRUE(a.button->activeSelf());
  EXPECT_FLOAT_EQ(a.button->localScale().x, 0.9f);
  EXPECT_EQ(a.button->GetComponent<Image>()->sprite, a.icon);
  a.button->GetComponent<Button>()->onClick.Invoke();
  EXPECT_EQ(clicksA, 1);
  a.Remove(*app);
  Step();
  EXPECT_FALSE(a.button);
  EXPECT_TRUE(a.PickViewRoot->activeSelf());  // one button left
  b.Remove(*app);
  Step();
  EXPECT_FALSE(b.PickViewRoot->activeSelf());
  // Three children fall back to one: the template outlives both buttons.
  EXPECT_EQ(content.childCount(), 1);
}

TEST_F(PickupListTest, MissingListIsLookedUpAgainEachFrame) {
  LoadScene([](Scene& s) { s.CreateNode("Nothing"); });
  PickupList p;
  EXPECT_FALSE(p.Ready(*app, true));
  EXPECT_FALSE(p.Ready(*app, true));
  // Two failed calls log twice, since a failed lookup is not remembered.
  EXPECT_EQ(log.Count("Finding PickViewRoot & ButtomSample"), 2);
  p.Show(*app, [] {});  // nothing to show into: no crash, nothing shown
  EXPECT_FALSE(p.show);
}
