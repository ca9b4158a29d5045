// The crosshair is drawn over everything, so it must not sit on top of the
// panels that stop the game (the pause menu, the inventory) or cover the view
// (the full map).
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/Overlay2D.hpp"
#include "player/PlayerTestSupport.hpp"

using namespace isl;

namespace {

class CrosshairPauseTest : public test::PlayerFixture {
 protected:
  /// How many quads of one drawn frame use the crosshair's texture.
  int CrosshairQuads() {
    struct Grab : Behaviour {
      std::vector<OverlayQuad>* out = nullptr;
      void OnGUI() override { *out = app().System<Overlay2D>().quads(); }
    };
    std::vector<OverlayQuad> quads;
    auto& g = app->activeScene().CreateNode("grab").AddComponent<Grab>();
    g.out = &quads;
    Step(2);
    app->Destroy(g.node());
    int n = 0;
    for (const OverlayQuad& q : quads) n += q.texture && q.texture == rig.aim->crosshair;
    return n;
  }
};

TEST_F(CrosshairPauseTest, ShownInPlayHiddenWhileTheGameIsStopped) {
  app->set_drawing(true);
  BuildYard();
  ASSERT_TRUE(rig.aim->crosshair);
  EXPECT_EQ(CrosshairQuads(), 1);
  app->time().set_timeScale(0);
  EXPECT_EQ(CrosshairQuads(), 0);
  app->time().set_timeScale(1);
  EXPECT_EQ(CrosshairQuads(), 1);
}

TEST_F(CrosshairPauseTest, HiddenWhileACoveringPanelShows) {
  app->set_drawing(true);
  BuildYard();
  SceneNode& canvas = app->activeScene().CreateNode("MapCanvas");
  SceneNode& map = app->activeScene().CreateNode("FullMap", &canvas);
  rig.aim->coveringPanels.emplace_back(&map);
  EXPECT_EQ(CrosshairQuads(), 0);
  map.SetActive(false);
  EXPECT_EQ(CrosshairQuads(), 1);
  map.SetActive(true);
  canvas.SetActive(false);
  EXPECT_EQ(CrosshairQuads(), 1) << "a panel under a hidden canvas covers nothing";
}

}  // namespace
