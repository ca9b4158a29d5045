/*
 * Checks where rectangles end up on screen, from anchors, pivots, offsets, canvas scaling and the
 * parent's scale and rotation. The tests set the transform, step a frame so that the layout runs,
 * and then read screen positions back; reading without a step would show the previous layout.
 * Screen coordinates start at the bottom left with y pointing up. The scale factor test is the
 * exception: it asks a lone canvas directly, with no scene or frame.
 */
#include <gtest/gtest.h>

#include "support/UiTestSupport.hpp"

using namespace isl;

namespace {

class RectLayoutTest : public test::UiFixture {
 protected:
  // Screen bounds of `n` after a frame on a screen of w x h.
  ScreenRect BoundsAt(SceneNode& n, int w, int h) {
    // The size has to be set before the step, since the layout of that frame uses it.
    app->System<Overlay2D>().SetScreenSize(w, h);
    Step();
    float x0, y0, x1, y1;
    n.GetComponent<RectTransform>()->GetScreenBounds(x0, y0, x1, y1);
    // The bounds come as two corners; the expected values are a corner and a size.
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

void ExpectRect(ScreenRect r, ScreenRect e, const std::string& what) {
  EXPECT_NEAR(r.x, e.x, 0.01f) << what;
  EXPECT_NEAR(r.y, e.y, 0.01f) << what;
  EXPECT_NEAR(r.width, e.width, 0.01f) << what;
  EXPECT_NEAR(r.height, e.height, 0.01f) << what;
}

TEST_F(RectLayoutTest, AnchorsPivotsAndScreenSizes) {
  struct Case {
    const char* what;
    // Offsets and sizes are in canvas units, multiplied by the scale factor on screen; size is
    // added to the span between the anchors. Stretched case: the width is 1280 - 30 = 1250 and the
    // centre 640 + 5 = 645, so x = 645 - 625 = 20. 1080p case at factor 1.5: the right edge is
    // 1920 - 15 = 1905 and the width 150, so x = 1755.
    Vec2 anchorMin, anchorMax, pivot, position, size;
    int w, h;
    ScreenRect expected;
  };
  // The canvas's reference is 1280 x 720, matching width and height halfway.
  const Case cases[] = {
      {"centred at reference size",
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .5f},
       {0, 0},
       {200, 100},
       1280,
       720,
       {540, 310, 200, 100}},
      {"centred, screen twice as big",
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .5f},
       {0, 0},
       {200, 100},
       2560,
       1440,
       {1080, 620, 400, 200}},
      {"bottom-right corner with offset",
       {1, 0},
       {1, 0},
       {1, 0},
       {-20, 30},
       {100, 50},
       1280,
       720,
       {1160, 30, 100, 50}},
      {"top-left corner, pivot at centre",
       {0, 1},
       {0, 1},
       {.5f, .5f},
       {60, -40},
       {100, 50},
       1280,
       720,
       {10, 655, 100, 50}},
      {"stretched with insets",
       {0, 0},
       {1, 1},
       {.5f, .5f},
       {5, 0},
       {-30, -40},
       1280,
       720,
       {20, 20, 1250, 680}},
      {"right half on a wide screen",
       {.5f, 0},
       {1, 1},
       {.5f, .5f},
       {0, 0},
       {0, 0},
       2560,
       720,
       {1280, 0, 1280, 720}},
      // 1920 x 1080 is 1.5 times the reference both ways.
      {"anchored top-right, 1080p",
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -10},
       {100, 40},
       1920,
       1080,
       {1755, 1005, 150, 60}},
  };
  SceneNode* node = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& c = uikit::CreateCanvas(s, "C");
    node = &uikit::CreateRect(c, "R", {});
  });
  // One node serves all cases, so each case sets all five layout fields and nothing carries over
  // from the one before.
  for (const Case& k : cases) {
    auto* rt = node->GetComponent<RectTransform>();
    rt->anchorMin = k.anchorMin;
    rt->anchorMax = k.anchorMax;
    rt->pivot = k.pivot;
    rt->anchoredPosition = k.position;
    rt->sizeDelta = k.size;
    ExpectRect(BoundsAt(*node, k.w, k.h), k.expected, k.what);
  }
}

TEST_F(RectLayoutTest, ScaleFactorBlendsWidthAndHeight) {
  Canvas c;
  c.referenceResolution = {1280, 720};
  struct Case {
    float match, w, h, expected;
  };
  // The blend is geometric, not a plain average: 2560 x 720 has ratios 2 and 1, and halfway gives
  // the square root of 2 rather than 1.5.
  const Case cases[] = {
      {0, 2560, 720, 2},      {1, 2560, 720, 1}, {0.5f, 2560, 720, std::sqrt(2.0f)},
      {0.5f, 640, 360, 0.5f}, {0.5f, 0, 0, 1},  // a minimised window keeps a sane factor
  };
  for (auto& k : cases) {
    c.matchWidthOrHeight = k.match;
    EXPECT_NEAR(c.ScaleFactorFor(k.w, k.h), k.expected, 1e-4f) << k.match << " " << k.w;
  }
}

TEST_F(RectLayoutTest, ChildrenFollowParentScaleAndRotation) {
  SceneNode *parent = nullptr, *child = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& c = uikit::CreateCanvas(s, "C");
    parent = &uikit::CreateRect(c, "P", {{.5f, .5f}, {200, 200}, {}});
    child = &uikit::CreateRect(*parent, "Child", {{1, 1}, {20, 20}, {0, 0}});
  });
  // The parent spans 540 to 740 and 260 to 460, so the child's centre is 10 in from its corner at
  // (740, 460).
  Step();
  // Anchor and pivot at the parent's top-right corner: the child sits inside it.
  EXPECT_NEAR(CenterOf(*child).x, 730, 0.01f);
  EXPECT_NEAR(CenterOf(*child).y, 450, 0.01f);
  // Map zoom: scale the parent; markers: rotate it a quarter turn counter-clockwise.
  parent->GetComponent<RectTransform>()->set_localScale({2, 2, 2});
  Step();
  // The child's centre was 90 right of and above the parent's centre; doubled, that is 180, giving
  // 640 + 180 and 360 + 180.
  EXPECT_NEAR(CenterOf(*child).x, 820, 0.01f);
  EXPECT_NEAR(CenterOf(*child).y, 540, 0.01f);
  parent->GetComponent<RectTransform>()->set_localScale({1, 1, 1});
  parent->GetComponent<RectTransform>()->set_localEulerAngles({0, 0, 90});
  Step();
  Vec2 c = CenterOf(*child);
  // The angle is measured around the parent's centre, which is also its pivot and so stays in
  // place.
  float angle = std::atan2(c.y - 360, c.x - 640) * kRad2Deg;
  // On screen a positive z angle turns counter-clockwise: 45 degrees becomes 135.
  EXPECT_NEAR(angle, 135, 0.1f);
  // The hit test has to take the parent's rotation into account too, as the point is in screen
  // pixels.
  EXPECT_TRUE(child->GetComponent<RectTransform>()->ContainsScreenPoint(c));
}

}  // namespace
