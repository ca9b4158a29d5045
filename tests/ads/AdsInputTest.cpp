#include <gtest/gtest.h>

#include "platform/input/RawInput.hpp"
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
    button = &uikit::CreateButton(canvas, "Play", "Play", {{0.5f, 0.5f}, {400, 300}});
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
