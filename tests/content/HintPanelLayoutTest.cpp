// The training course's hint panel keeps clear of the on-screen buttons and
// of the HUD's ammunition row on wide, standard and small windows.
#include <gtest/gtest.h>

#include "content/Scenes.hpp"
#include "platform/render/Overlay2D.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/TouchButton.hpp"
#include "platform/ui/UiSystem.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

// A screen rectangle with x0 <= x1 and y0 <= y1. Edges that merely touch do not overlap: spans 0
// to 10 and 10 to 20 fail the test 10 < 10.
struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Reads the bounds of the latest layout, so layout must have run since the last size change. The
// node needs a RectTransform.
Box BoundsOf(SceneNode& n) {
  Box b;
  n.GetComponent<RectTransform>()->GetScreenBounds(b.x0, b.y0, b.x1, b.y1);
  return b;
}

using HintPanelLayoutTest = test::AppFixture;

TEST_F(HintPanelLayoutTest, TheHintPanelOverlapsNoButtonAndNoHudRow) {
  content::RegisterScenes(*app);
  app->scenes().LoadSceneNow(app->scenes().IndexOf("training"));
  Step();
  SceneNode* info = app->activeScene().FindPath("GameController/ScreenHUD/InfoUI");
  SceneNode* pools = app->activeScene().FindPath("GameController/ScreenHUD/AmmoPools");
  ASSERT_TRUE(info && pools);
  // Both are switched on by hand so that the check covers the moment when they are on screen
  // together.
  info->SetActive(true);
  pools->SetActive(true);
  for (auto [w, h] : {std::pair{1280, 720}, {800, 600}, {640, 360}, {1024, 768}, {2560, 1080}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    // Order matters: set the size, step, lay out again, and only then read bounds, or they would
    // belong to the previous window.
    app->System<Overlay2D>().SetScreenSize(w, h);
    Step();
    app->System<UiSystem>().LayoutAll();
    const Box hint = BoundsOf(*info);
    EXPECT_GE(hint.x0, 0);
    EXPECT_LE(hint.x1, w);
    EXPECT_FALSE(hint.Overlaps(BoundsOf(*pools))) << "the ammunition row";
    int buttons = 0;
    for (TouchButton* b : app->FindObjectsOfType<TouchButton>()) {
      ++buttons;
      EXPECT_FALSE(hint.Overlaps(BoundsOf(b->node()))) << b->node().name();
    }
    // Guards the loop above, which would pass without checking anything if no buttons were found.
    EXPECT_GT(buttons, 10);
  }
}

}  // namespace
}  // namespace isl
