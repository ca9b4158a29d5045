// The weapon box of the match HUD: the weapon's icon and its round counts sit
// side by side inside the box, so a taken weapon never hides "10/30".
#include <gtest/gtest.h>

#include "bots/BotSettings.hpp"
#include "content/Scenes.hpp"
#include "platform/render/Overlay2D.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiSystem.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

// A screen rectangle from its low corner (x0, y0) to its high corner (x1, y1).
struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A missing node records a failure and yields the all-zero box, so the test goes on without
// dereferencing null.
Box BoundsOf(Application& app, const char* path) {
  Box b;
  SceneNode* n = app.activeScene().FindPath(path);
  EXPECT_NE(n, nullptr) << path;
  if (n) n->GetComponent<RectTransform>()->GetScreenBounds(b.x0, b.y0, b.x1, b.y1);
  return b;
}

using WeaponHudLayoutTest = test::AppFixture;

TEST_F(WeaponHudLayoutTest, IconAndCountsStayApartInsideTheBox) {
  content::RegisterScenes(*app);
  SetBotCount(*app, 0);
  app->scenes().LoadSceneNow(app->scenes().IndexOf("level1"));
  Step();
  // Two 16:9 sizes, one small, and a wider screen of about 2.37:1, so both scale and shape change.
  for (auto [w, h] : {std::pair{1280, 720}, {640, 360}, {2560, 1080}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    app->System<Overlay2D>().SetScreenSize(w, h);
    Step();
    // Bounds are read right after this, so the layout has to reflect the new screen size first.
    app->System<UiSystem>().LayoutAll();
    const Box box = BoundsOf(*app, "GameController/ScreenHUD/WeaponHUD");
    const Box icon = BoundsOf(*app, "GameController/ScreenHUD/WeaponHUD/Weapon");
    const Box data = BoundsOf(*app, "GameController/ScreenHUD/WeaponHUD/Data");
    // Touching edges pass, overlap does not. The containment checks below allow half a unit for
    // rounding.
    EXPECT_LE(icon.x1, data.x0);
    for (const Box& inner : {icon, data}) {
      EXPECT_GE(inner.x0, box.x0 - 0.5f);
      EXPECT_LE(inner.x1, box.x1 + 0.5f);
      EXPECT_GE(inner.y0, box.y0 - 0.5f);
      EXPECT_LE(inner.y1, box.y1 + 0.5f);
    }
  }
}

}  // namespace
}  // namespace isl
