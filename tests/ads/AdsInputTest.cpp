#include <gtest/gtest.h>

#include "platform/input/RawInput.hpp"
#include "platform/render/Overlay2D.hpp"
#include "platform/services/AdsScreen.hpp"
#include "platform/ui/UiKit.hpp"
#include "support/TestApp.hpp"

using namespace isl;
using isl::test::AppFixture;

using AdsInputTest = AppFixture;

// A full-screen ad owns the pointer: a tap on it never reaches the game's
// widgets or controls underneath, and they work again once it closes.
TEST_F(AdsInputTest, FullScreenAdKeepsTapsFromTheWidgetsBelow) {
  Button* button = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& canvas = uikit::CreateCanvas(s, "Canvas");
    button = &uikit::CreateButton(canvas, "Play", "Play", {{0.5f, 0.5f}, {400, 300}, {}});
  });
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  RawInput& raw = app->System<RawInput>();
  auto tap = [&] {
    raw.pointers = {RawPointer{0, {640, 360}, true, false}};
    Step();
    raw.pointers = {RawPointer{0, {640, 360}, false, false}};
    Step();
    raw.pointers.clear();
    Step();
  };
  Step();
  tap();
  ASSERT_EQ(clicks, 1);

  AdsScreen& ads = app->System<AdsScreen>();
  FullScreenShow show;
  show.length = 30;
  show.closeAfter = 0;  // its close button sits in a corner, away from the tap
  ASSERT_TRUE(ads.Present(show));
  EXPECT_TRUE(raw.overlayOwnsInput);
  tap();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(app->input().GetButton("Fire1"));
  ASSERT_TRUE(ads.Close());
  EXPECT_FALSE(raw.overlayOwnsInput);
  tap();
  EXPECT_EQ(clicks, 2);
}

namespace {
// Draws a full-screen red quad from OnGUI, as the crosshair does.
struct RedGui : Behaviour {
  void OnGUI() override { app().System<Overlay2D>().AddRect({0, 0, 1280, 720}, Color::Red()); }
};
struct LastQuads : RuntimeSystem {
  explicit LastQuads(Application& a) : app(a) {}
  int order() const override { return 1000; }
  void AfterGUI() override { quads = app.System<Overlay2D>().quads(); }
  Application& app;
  std::vector<OverlayQuad> quads;
};
}  // namespace

TEST_F(AdsInputTest, FullScreenAdCoversWhatBehavioursDrawOnTheScreen) {
  app->set_drawing(true);
  LoadScene([&](Scene& s) { s.CreateNode("Crosshair").AddComponent<RedGui>(); });
  LastQuads& probe = app->System<LastQuads>();
  Step();
  ASSERT_FALSE(probe.quads.empty());
  EXPECT_EQ(probe.quads.back().color, Color::Red());
  FullScreenShow show;
  show.length = 30;
  ASSERT_TRUE(app->System<AdsScreen>().Present(show));
  Step();
  size_t red = probe.quads.size();
  for (size_t i = 0; i < probe.quads.size(); ++i)
    if (probe.quads[i].color == Color::Red()) red = i;
  ASSERT_LT(red, probe.quads.size());
  EXPECT_LT(red + 1, probe.quads.size()) << "the ad draws after the OnGUI quad";
}
