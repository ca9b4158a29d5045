/*
 * Checks the map screens: zooming, opening and closing the full map, the scrolling minimap with
 * its turning markers, and dragging the full map. Each test builds a canvas in code, connects the
 * components by pointer and then acts on them through direct calls, an operation name or raw
 * pointer input. The components write their results into shared objects such as a RectTransform or
 * a CanvasGroup, and the assertions read them there. Components that work each frame need a Step
 * before their results can be read.
 */
#include <gtest/gtest.h>

#include "maps/Flowicon.hpp"
#include "maps/FullMapController.hpp"
#include "maps/FullMapZoom.hpp"
#include "maps/MapDrag.hpp"
#include "maps/MiniMapFollow.hpp"
#include "maps/PlayerMinimapIcon.hpp"
#include "platform/input/RawInput.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "support/TestApp.hpp"

using namespace isl;
using isl::test::AppFixture;

using MapUiTest = AppFixture;

TEST_F(MapUiTest, ZoomStepsBetweenOneAndThree) {
  FullMapZoom* z = nullptr;
  RectTransform* img = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& canvas = s.CreateNode("Canvas");
    canvas.AddComponent<Canvas>();
    SceneNode& map = s.CreateNode("Map", &canvas);
    img = &map.AddComponent<RectTransform>();
    // A starting scale of 2 matches neither the zoom of 1 nor its limits, so the first ZoomOut
    // shows that the scale is written even when the zoom does not change.
    img->set_localScale({2, 2, 2});
    z = &canvas.AddComponent<FullMapZoom>();
    z->mapImage = img;
  });
  z->ZoomOut();  // stays at 1 and still sets the scale
  EXPECT_FLOAT_EQ(z->zoom(), 1.0f);
  EXPECT_EQ(img->localScale(), (Vec3{1, 1, 1}));
  // Steps are 0.2 wide, so ten of them lead from 1 to 3 exactly; the next call tests the upper
  // limit.
  for (int i = 0; i < 10; ++i) z->ZoomIn();
  EXPECT_FLOAT_EQ(z->zoom(), 3.0f);
  z->ZoomIn();
  EXPECT_FLOAT_EQ(z->zoom(), 3.0f);
  z->ZoomOut();
  EXPECT_NEAR(z->zoom(), 2.8f, 1e-5f);
  EXPECT_NEAR(img->localScale().x, 2.8f, 1e-5f);
  // Nine steps from 2.8 take off 1.8 and land on 1.
  for (int i = 0; i < 9; ++i) z->ZoomOut();
  EXPECT_FLOAT_EQ(z->zoom(), 1.0f);
  // Buttons reach it by operation name.
  EXPECT_EQ(z->node().SendMessage("ZoomIn"), 1);
  EXPECT_NEAR(z->zoom(), 1.2f, 1e-5f);
}

TEST_F(MapUiTest, OpenAndCloseGiveTheControlsBackBothFlags) {
  FullMapController* fm = nullptr;
  CanvasGroup* mapGroup = nullptr;
  CanvasGroup* tcx = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& canvas = s.CreateNode("Canvas");
    canvas.AddComponent<Canvas>();
    SceneNode& panel = s.CreateNode("FullMap", &canvas);
    panel.AddComponent<RectTransform>();
    mapGroup = &panel.AddComponent<CanvasGroup>();
    SceneNode& controls = s.CreateNode("TCX-Canvas", &canvas);
    controls.AddComponent<RectTransform>();
    tcx = &controls.AddComponent<CanvasGroup>();
    fm = &canvas.AddComponent<FullMapController>();
    fm->fullMapPanel = &panel;
    fm->fullMapCanvas = mapGroup;
    fm->tcxCanvas = tcx;
  });
  Step();  // first frame forces the closed state
  EXPECT_FALSE(fm->fullMapPanel->activeSelf());
  EXPECT_EQ(mapGroup->alpha, 0.0f);
  EXPECT_FALSE(mapGroup->interactable || mapGroup->blocksRaycasts);
  fm->OpenMap();
  EXPECT_TRUE(fm->fullMapPanel->activeSelf());
  EXPECT_EQ(mapGroup->alpha, 1.0f);
  EXPECT_TRUE(mapGroup->interactable && mapGroup->blocksRaycasts);
  // The controls must stop taking input while the map is open. Both flags are checked because
  // closing has to restore both: with one left off, the controls would stay dead after the map is
  // gone.
  EXPECT_FALSE(tcx->interactable || tcx->blocksRaycasts);
  EXPECT_EQ(tcx->alpha, 1.0f);  // still visible
  fm->CloseMap();
  EXPECT_FALSE(fm->fullMapPanel->activeSelf());
  EXPECT_TRUE(tcx->interactable && tcx->blocksRaycasts);
  EXPECT_EQ(mapGroup->alpha, 0.0f);
}

TEST_F(MapUiTest, MinimapImageMovesOppositeAndMarkersTurn) {
  MiniMapFollow* mf = nullptr;
  PlayerMinimapIcon* icon = nullptr;
  Flowicon* flow = nullptr;
  SceneNode* player = nullptr;
  LoadScene([&](Scene& s) {
    player = &s.CreateNode("Player");
    player->set_position({100, 7, -50});
    player->set_rotation(Quat::Euler(0, 90, 0));
    SceneNode& canvas = s.CreateNode("Canvas");
    canvas.AddComponent<Canvas>();
    SceneNode& map = s.CreateNode("MiniMap", &canvas);
    auto& mapRect = map.AddComponent<RectTransform>();
    mf = &canvas.AddComponent<MiniMapFollow>();
    mf->player = player;
    mf->miniMapImage = &mapRect;
    mf->mapScale = 2;
    SceneNode& marker = s.CreateNode("Marker", &canvas);
    marker.AddComponent<RectTransform>();
    icon = &marker.AddComponent<PlayerMinimapIcon>();
    icon->player = player;
    SceneNode& arrow = s.CreateNode("Arrow", &canvas);
    arrow.AddComponent<RectTransform>();
    flow = &arrow.AddComponent<Flowicon>();
    flow->player = player;
  });
  Step();
  // World x and z become image x and y, negated and multiplied by mapScale: 100 gives -200 and -50
  // gives 100. The player's height plays no part.
  EXPECT_EQ(mf->miniMapImage->anchoredPosition, (Vec2{-200, 100}));
  // Euler angles may come back as 270 for a turn of -90; wrapping makes the two compare equal.
  EXPECT_NEAR(WrapAngle180(icon->node().localEulerAngles().z), -90.0f, 1e-3f);
  EXPECT_NEAR(WrapAngle180(flow->node().localEulerAngles().z), -90.0f, 1e-3f);
  // A missing player is reported once and the map stays put.
  app->Destroy(*player);
  // Three frames, so that a warning repeated every frame would raise the count above 1.
  Step(3);
  EXPECT_EQ(log.CountContaining("needs its player and miniMapImage"), 1);
  EXPECT_EQ(mf->miniMapImage->anchoredPosition, (Vec2{-200, 100}));
}

TEST_F(MapUiTest, DragMovesTheMapByExactlyThePointerMovement) {
  MapDrag* drag = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& canvas = s.CreateNode("Canvas");
    canvas.AddComponent<Canvas>();
    SceneNode& map = s.CreateNode("FullMapImage", &canvas);
    auto& r = map.AddComponent<RectTransform>();
    // Half the width is 2000, more than the 1260 units the finger travels, so the pointer stays
    // over the map for the whole drag.
    r.SetAnchor({0.5f, 0.5f}, {4000, 4000});
    map.AddComponent<Image>();
    drag = &map.AddComponent<MapDrag>();
  });
  // mapRect was not set by the scene; it is filled in by the time this frame ends, and the next
  // line dereferences it.
  Step();
  RectTransform& r = *drag->mapRect;
  ASSERT_EQ(&r, drag->node().GetComponent<RectTransform>());  // defaults to its own rectangle
  // A finger drag across the screen, driven through the raw pointer input.
  RawInput& raw = app->System<RawInput>();
  // The repeated first point is a press without movement, and the repeated last one a hold that
  // must add nothing. Between them x gains 60 + 200 + 1000 = 1260 and y changes by -20 - 40 = -60.
  Vec2 path[] = {{640, 360}, {640, 360}, {700, 340}, {900, 300}, {1900, 300}, {1900, 300}};
  for (Vec2 p : path) {
    raw.pointers = {RawPointer{1, p, true, true}};
    Step();
  }
  // An empty pointer list lifts the finger. The frame after it lets the drag end, which must not
  // shift the map again.
  raw.pointers.clear();
  Step();
  // Moved by the whole finger movement, with no limit at the edges.
  EXPECT_NEAR(r.anchoredPosition.x, 1260.0f, 1e-3f);
  EXPECT_NEAR(r.anchoredPosition.y, -60.0f, 1e-3f);
}
