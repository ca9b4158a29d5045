// The match HUD at window sizes other than the reference: the touch controls
// never cover each other, the maps or the HUD's boxes, and all stay on screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bots/BotSettings.hpp"
#include "content/Scenes.hpp"
#include "platform/render/Overlay2D.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiSystem.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

// Loads the match scene without bots, shows its touch controls and gathers the nodes to measure
// once, so the same set is used at each window size. For a size, the screen is resized, a frame
// and a layout pass bring the rectangles up to date, and the screen bounds are read into fresh
// boxes. Those are held against the screen edges first, then against each other in pairs.
struct Box {
  std::string name;
  float x0, y0, x1, y1;
};

// The comparisons are strict, so boxes that merely touch do not overlap: x ranges 0..100 and
// 100..200 fail on 100 < 100.
bool Overlap(const Box& a, const Box& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

using MatchHudLayoutTest = test::AppFixture;

TEST_F(MatchHudLayoutTest, ControlsMapsAndHudBoxesKeepClearAtEverySize) {
  content::RegisterScenes(*app);
  SetBotCount(*app, 0);
  app->scenes().LoadSceneNow(app->scenes().IndexOf("level1"));
  Step();
  // As after the landing: the controls are shown.
  SceneNode* controls = app->activeScene().FindPath("TCX-FPP-Rig/TCX-Canvas");
  ASSERT_NE(controls, nullptr);
  controls->SetActive(true);
  std::vector<SceneNode*> nodes;
  for (auto& child : app->activeScene().FindPath("TCX-FPP-Rig/TCX-Canvas/TCX-Panel")->children())
    nodes.push_back(child.get());
  for (const char* path :
       {"MapCanvas/MiniMapFrame", "GameController/ScreenHUD/AliveBox",
        "GameController/ScreenHUD/Progress", "GameController/ScreenHUD/WeaponHUD"}) {
    SceneNode* n = app->activeScene().FindPath(path);
    ASSERT_NE(n, nullptr) << path;
    nodes.push_back(n);
  }
  struct Size {
    int w, h;
  } sizes[] = {{1280, 720}, {900, 700},  {800, 1000}, {2560, 1080},
               {640, 360},  {1024, 768}, {720, 1280}};
  for (const Size& s : sizes) {
    SCOPED_TRACE(testing::Message() << s.w << " x " << s.h);
    app->System<Overlay2D>().SetScreenSize(s.w, s.h);
    Step();  // the canvases fit themselves after the frame's updates
    app->System<UiSystem>().LayoutAll();
    std::vector<Box> boxes;
    for (SceneNode* n : nodes) {
      if (!n->activeInHierarchy()) continue;
      auto* rt = n->GetComponent<RectTransform>();
      ASSERT_NE(rt, nullptr) << n->name();
      Box b{n->name(), 0, 0, 0, 0};
      rt->GetScreenBounds(b.x0, b.y0, b.x1, b.y1);
      // Half a unit of slack absorbs rounding: at a width of 640, a right edge at 640.4 passes and
      // one at 640.6 fails.
      EXPECT_GE(b.x0, -0.5f) << b.name;
      EXPECT_GE(b.y0, -0.5f) << b.name;
      EXPECT_LE(b.x1, s.w + 0.5f) << b.name;
      EXPECT_LE(b.y1, s.h + 0.5f) << b.name;
      boxes.push_back(b);
    }
    // Hidden nodes were skipped above, so this minimum keeps the pair check from passing merely
    // because too few boxes were left to compare.
    ASSERT_GE(boxes.size(), 14u);
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j)
        EXPECT_FALSE(Overlap(boxes[i], boxes[j])) << boxes[i].name << " and " << boxes[j].name;
  }
}

}  // namespace
}  // namespace isl
