#include <gtest/gtest.h>

#include <stdexcept>

#include "ZoneTestSupport.hpp"

using namespace isl;
using isl::test::TwoMarkers;
using isl::test::ZoneFixture;

namespace {
/// A scene listener: counts the calls and checks it gets the zone's own timer.
struct CountdownLabel : Behaviour {
  ISL_CLONEABLE(CountdownLabel)
  int calls = 0;
  int* outside = nullptr;  // outlives the label
  const Timer* seen = nullptr;
  void Show(const Timer& t) {
    ++calls;
    if (outside) ++*outside;
    seen = &t;
  }
};
}  // namespace

using ZoneEventsTest = ZoneFixture;

TEST_F(ZoneEventsTest, ListenersRunInOrderWithTheOneTimer) {
  Zone* zone = nullptr;
  CountdownLabel* label = nullptr;
  CountdownLabel* gone = nullptr;
  LoadScene([&](Scene& s) {
    zone = content::BuildZonePrefab(s, TwoMarkers({0, 0, 0}, 60, {10, 0, 0}, 50, 3))
               .GetComponent<Zone>();
    label = &s.CreateNode("Label").AddComponent<CountdownLabel>();
    gone = &s.CreateNode("Gone").AddComponent<CountdownLabel>();
  });
  // The scene sets two events and leaves three out.
  std::vector<std::string> order;
  zone->Events.WaitingForShrinking.emplace();
  zone->Events.WaitingForShrinking->AddListener([&](const Timer&) { order.push_back("a"); });
  zone->Events.WaitingForShrinking->AddListener(*gone, &CountdownLabel::Show);
  zone->Events.WaitingForShrinking->AddListener(
      [&](const Timer&) { throw std::runtime_error("label missing"); });
  zone->Events.WaitingForShrinking->AddListener(*label, &CountdownLabel::Show);
  zone->Events.WaitingForShrinking->AddListener([&](const Timer&) { order.push_back("b"); });
  zone->Events.EndOfLastStep.emplace();
  int goneCalls = 0;
  gone->outside = &goneCalls;
  app->Destroy(gone->node());  // at the end of the first frame
  Step();
  // The missing ones now exist; the scene's keep their listeners.
  EXPECT_TRUE(zone->Events.AreaIsShrinking && zone->Events.AreaStartShrinking &&
              zone->Events.StartWaitingForShrinking);
  EXPECT_EQ(zone->Events.WaitingForShrinking->listenerCount(), 5);
  Step(2);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a", "b", "a", "b"}));
  // One call a frame; a failing listener is logged and the rest still run;
  // the destroyed object's listener is skipped once it is gone.
  EXPECT_EQ(label->calls, 3);
  EXPECT_EQ(label->seen, &zone->timer());
  EXPECT_EQ(log.CountContaining("A listener of WaitingForShrinking failed: label missing"), 3);
  EXPECT_EQ(goneCalls, 1);
}

TEST_F(ZoneEventsTest, AnInstantiatedZoneUsesItsOwnMarkersAndListeners) {
  Zone* zone = nullptr;
  CountdownLabel* label = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& root = content::BuildZonePrefab(s, TwoMarkers({5, 0, 0}, 60, {10, 0, 0}, 50, 3));
    zone = root.GetComponent<Zone>();
    label = &s.CreateNode("Label", &root).AddComponent<CountdownLabel>();
    zone->Events.StartWaitingForShrinking.emplace();
    zone->Events.StartWaitingForShrinking->AddListener(*label, &CountdownLabel::Show);
    root.SetActive(false);  // a template, not a running zone
  });
  SceneNode& copy = app->Instantiate(zone->node());
  copy.set_position({100, 0, 0});
  copy.SetActive(true);
  Zone* clone = copy.GetComponent<Zone>();
  ASSERT_NE(clone, nullptr);
  ASSERT_EQ(clone->FirstZoneCircle.size(), 1u);
  EXPECT_TRUE(clone->FirstZoneCircle[0]->node().IsChildOf(copy));
  Step();
  EXPECT_NEAR(clone->CurrentSafeZone.Position.x, 105, 1e-3f);
  EXPECT_EQ(label->calls, 0);
  EXPECT_EQ(copy.FindDeep("Label")->GetComponent<CountdownLabel>()->calls, 1);
}
