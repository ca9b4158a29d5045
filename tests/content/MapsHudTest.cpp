#include <gtest/gtest.h>

#include "content/MapsHud.hpp"
#include "content/TouchControlsPrefab.hpp"
#include "maps/FullMapZoom.hpp"
#include "platform/input/DesktopKeyMap.hpp"
#include "support/UiTestSupport.hpp"

using namespace isl;

namespace {

// The match HUD's maps over the touch controls, as the match builds them.
class MapsHudTest : public test::UiFixture {
 protected:
  void SetUp() override {
    app->System<DesktopKeyMap>();
    LoadScene([](Scene& s) {
      content::BuildTouchControls(s);
      s.CreateNode("Player");
      content::BuildMapsHud(s);
    });
    Step();
  }
  SceneNode& Node(const char* path) {
    SceneNode* n = app->Find(path);
    EXPECT_NE(n, nullptr) << path;
    return *n;
  }
  bool MapOpen() { return app->activeScene().FindPath("MapCanvas/FullMap")->activeSelf(); }
};

// The MAP button sits in the corner the look area covers: a finger tap or a
// mouse click on it opens the full map, whose buttons then work, and X gives
// the controls back.
TEST_F(MapsHudTest, MapButtonOpensTheFullMapAndCloseGivesTheControlsBack) {
  const std::function<void(Vec2)> presses[] = {
      [&](Vec2 p) { Tap(p); },
      [&](Vec2 p) {
        MouseAt(p, true);
        Step();
        MouseAt(p, false);
        Step();
      },
  };
  for (const auto& press : presses) {
    ASSERT_FALSE(MapOpen());
    press(CenterOf(Node("MapCanvas/MiniMapFrame/MapButton")));
    ASSERT_TRUE(MapOpen());
    auto* zoom = app->activeScene().FindPath("MapCanvas/FullMap")->GetComponent<FullMapZoom>();
    press(CenterOf(Node("MapCanvas/FullMap/ZoomIn")));
    EXPECT_NEAR(zoom->zoom(), 1.2f, 1e-5f);
    press(CenterOf(Node("MapCanvas/FullMap/ZoomOut")));
    EXPECT_NEAR(zoom->zoom(), 1.0f, 1e-5f);
    press(CenterOf(Node("MapCanvas/FullMap/Close")));
    EXPECT_FALSE(MapOpen());
  }
  // The look area takes a finger again.
  Vec2 look{1100, 500};
  FingerAt(0, look);
  Step();
  FingerAt(0, look + Vec2{20, 0});
  Step();
  EXPECT_NEAR(app->input().GetAxis("Mouse X"), 2.0f, 1e-4f);
  FingerUp(0);
  Step();
}

}  // namespace
