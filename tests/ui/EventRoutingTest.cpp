#include <gtest/gtest.h>

#include "support/UiTestSupport.hpp"

using namespace isl;

namespace {

// Records the events it gets, like a map panel's drag handler would.
struct Recorder : Component,
                  PointerDownHandler,
                  PointerUpHandler,
                  PointerClickHandler,
                  DragHandler {
  std::vector<std::string> events;
  Vec2 dragged;
  void OnPointerDown(PointerEventData&) override { events.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { events.push_back("up"); }
  void OnPointerClick(PointerEventData&) override { events.push_back("click"); }
  void OnBeginDrag(PointerEventData&) override { events.push_back("begin"); }
  void OnDrag(PointerEventData& e) override {
    events.push_back("drag");
    dragged += e.delta;
  }
  void OnEndDrag(PointerEventData&) override { events.push_back("end"); }
};

class EventRoutingTest : public test::UiFixture {
 protected:
  // Two overlapping buttons: "Top" is drawn after "Bottom", half over it.
  void Build() {
    LoadScene([&](Scene& s) {
      canvas = &uikit::CreateCanvas(s, "C");
      bottom = &uikit::CreateButton(*canvas, "Bottom", "B", {{0.5f, 0.5f}, {200, 100}, {-50, 0}});
      top = &uikit::CreateButton(*canvas, "Top", "T", {{0.5f, 0.5f}, {200, 100}, {50, 0}});
      bottom->onClick.AddListener([this] { clicks.push_back("Bottom"); });
      top->onClick.AddListener([this] { clicks.push_back("Top"); });
    });
    Step();
  }
  SceneNode* canvas = nullptr;
  Button *bottom = nullptr, *top = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(EventRoutingTest, TheTopmostWidgetTakesTheClick) {
  Build();
  Tap({640, 360});  // where both overlap
  Tap({560, 360});  // only the bottom one
  Tap({100, 100});  // nothing
  EXPECT_EQ(clicks, (std::vector<std::string>{"Top", "Bottom"}));
}

TEST_F(EventRoutingTest, CanvasGroupsBlockOrPassPointers) {
  Build();
  struct Case {
    const char* what;
    bool interactable, blocks;
    std::vector<std::string> expected;
  };
  // Each case changes the group on the top button only, then taps the overlap.
  const Case cases[] = {
      {"blocking and interactable", true, true, {"Top"}},
      {"not interactable: still in the way, no click", false, true, {}},
      {"not blocking: the press goes to what lies beneath", true, false, {"Bottom"}},
      {"neither", false, false, {"Bottom"}},
  };
  auto& group = top->node().AddComponent<CanvasGroup>();
  for (auto& k : cases) {
    group.interactable = k.interactable;
    group.blocksRaycasts = k.blocks;
    clicks.clear();
    Tap({640, 360});
    EXPECT_EQ(clicks, k.expected) << k.what;
  }
  // A group higher up gates everything below it.
  group.interactable = group.blocksRaycasts = true;
  canvas->GetComponent<CanvasGroup>()->interactable = false;
  clicks.clear();
  Tap({640, 360});
  Tap({560, 360});
  EXPECT_TRUE(clicks.empty());
}

TEST_F(EventRoutingTest, ReleaseAwayFromThePressedWidgetIsNoClick) {
  Build();
  Drag({740, 360}, {100, 100}, 3);  // from the top button off it
  Drag({540, 360}, {740, 360}, 3);  // from the bottom button onto the top one
  EXPECT_TRUE(clicks.empty());
  EXPECT_FALSE(top->isPressed());
  EXPECT_FALSE(bottom->isPressed());
}

TEST_F(EventRoutingTest, DragEventsCarryTheMovementSinceTheLastEvent) {
  Recorder* rec = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& c = uikit::CreateCanvas(s, "C");
    Image& map = uikit::CreateImage(c, "Map", {{0.5f, 0.5f}, {400, 400}, {}}, Color::Gray());
    // The handler sits on the parent: events bubble up from the hit graphic.
    rec = &map.node().AddComponent<Recorder>();
    uikit::CreateImage(map.node(), "Marker", {{0.5f, 0.5f}, {20, 20}, {}}, Color::Red());
  });
  Step();
  FingerAt(0, {640, 360});
  Step();
  FingerAt(0, {645, 362});  // under the drag threshold: still a tap
  Step();
  EXPECT_EQ(rec->events, (std::vector<std::string>{"down"}));
  FingerAt(0, {660, 370});
  Step();
  FingerAt(0, {700, 340});
  Step();
  FingerUp(0);
  Step();
  EXPECT_EQ(rec->events, (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "end"}));
  EXPECT_NEAR(rec->dragged.x, 55, 1e-3f);  // 15 then 40: the deltas of the two drag frames
  EXPECT_NEAR(rec->dragged.y, -22, 1e-3f);
}

TEST_F(EventRoutingTest, DraggingAListCancelsThePressOfTheButtonUnderTheFinger) {
  ScrollList* list = nullptr;
  std::vector<int> clicked;
  LoadScene([&](Scene& s) {
    SceneNode& c = uikit::CreateCanvas(s, "C");
    list = &uikit::CreateScrollList(c, "List", {{0.5f, 0.5f}, {300, 200}, {}});
    for (int i = 0; i < 10; ++i) {
      Button& b = uikit::CreateButton(list->content->node(), "B" + std::to_string(i), "x",
                                      {{0.5f, 1}, {280, 50}, {}});
      b.onClick.AddListener([&clicked, i] { clicked.push_back(i); });
    }
  });
  list->inertia = false;  // exact positions here; the glide has its own test
  Step(2);
  RectTransform& content = *list->content;
  // Ten rows of 50 with spacing 6 and padding 4 + 4, in a viewport 188 high
  // whose top edge is at y = 454 on screen.
  const float contentH = 10 * 50 + 9 * 6 + 8, viewH = 188;
  EXPECT_NEAR(content.sizeDelta.y, contentH, 1e-3f);
  Vec2 first = CenterOf(*list->content->node().Find("B0"));
  Tap(first);
  EXPECT_EQ(clicked, std::vector<int>{0});
  // Drag up by 100 pixels over the first button: the content moves, no click.
  Drag(first, first + Vec2{0, 100}, 4);
  EXPECT_EQ(clicked, std::vector<int>{0});
  EXPECT_NEAR(content.anchoredPosition.y, 100, 1e-3f);
  // Row 1 now spans y 444 to 494: the part above the viewport is clipped
  // away and takes no press; the part inside still does.
  Tap({640, 457});
  EXPECT_EQ(clicked, std::vector<int>{0});
  Tap({640, 450});
  EXPECT_EQ(clicked, (std::vector<int>{0, 1}));
  // Dragging far past the end stops at the last row.
  Drag(first, first + Vec2{0, 1000}, 4);
  EXPECT_NEAR(content.anchoredPosition.y, contentH - viewH, 1e-3f);
  EXPECT_NEAR(list->verticalNormalizedPosition(), 0, 1e-4f);
  // The mouse wheel scrolls too (one step up shows rows above).
  MouseAt({640, 360}, false);
  raw.wheel = 1;
  Step();
  EXPECT_NEAR(content.anchoredPosition.y, contentH - viewH - 40, 1e-3f);
}

TEST_F(EventRoutingTest, AFlickedListGlidesToAStopWithinItsEnds) {
  ScrollList* list = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& c = uikit::CreateCanvas(s, "C");
    list = &uikit::CreateScrollList(c, "List", {{0.5f, 0.5f}, {300, 200}, {}});
    for (int i = 0; i < 30; ++i)
      uikit::CreateButton(list->content->node(), "B" + std::to_string(i), "x",
                          {{0.5f, 1}, {280, 50}, {}});
  });
  Step(2);
  RectTransform& content = *list->content;
  const float range = list->ScrollRange().y;
  // A quick flick up: 80 pixels in 4 frames, lifted while moving.
  Drag({640, 360}, {640, 440}, 4);
  float atRelease = content.anchoredPosition.y;
  EXPECT_GT(list->velocity().y, 1000);
  Step(10);
  EXPECT_GT(content.anchoredPosition.y, atRelease + 50);
  Step(600);
  EXPECT_EQ(list->velocity().y, 0);
  EXPECT_LE(content.anchoredPosition.y, range);
  float resting = content.anchoredPosition.y;
  Step(10);
  EXPECT_EQ(content.anchoredPosition.y, resting);
  // A finger that stops before lifting leaves the list where it is.
  FingerAt(0, {640, 300});
  Step();
  FingerAt(0, {640, 260});
  Step();
  Step(5);
  FingerUp(0);
  Step();
  float placed = content.anchoredPosition.y;
  Step(30);
  EXPECT_EQ(content.anchoredPosition.y, placed);
  // A strong flick stops at the end rather than past it.
  for (int i = 0; i < 3; ++i) Drag({640, 300}, {640, 560}, 2);
  Step(600);
  EXPECT_NEAR(content.anchoredPosition.y, range, 1e-3f);
}

TEST_F(EventRoutingTest, SeveralFingersPressSeveralWidgetsAtOnce) {
  Build();
  FingerAt(0, {560, 360});  // bottom only
  FingerAt(1, {740, 360});  // top only
  Step();
  EXPECT_TRUE(bottom->isPressed());
  EXPECT_TRUE(top->isPressed());
  FingerUp(1);
  Step();
  EXPECT_EQ(clicks, std::vector<std::string>{"Top"});
  EXPECT_TRUE(bottom->isPressed());
  FingerUp(0);
  Step();
  EXPECT_EQ(clicks, (std::vector<std::string>{"Top", "Bottom"}));
}

TEST_F(EventRoutingTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
  Build();
  int after = 0;
  top->onClick.AddListener([] { throw std::runtime_error("boom"); });
  top->onClick.AddListener([&] { ++after; });
  Tap({740, 360});
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(log.HasContaining("boom"));
}

}  // namespace
