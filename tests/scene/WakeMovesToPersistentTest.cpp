#include <gtest/gtest.h>

#include "platform/scene/Scene.hpp"
#include "support/TestApp.hpp"

using namespace isl;

namespace {

struct Keeper : Behaviour {
  void Awake() override { app().DontDestroyOnLoad(node()); }
};
struct Counter : Behaviour {
  int awakes = 0, updates = 0;
  void Awake() override { ++awakes; }
  void Update() override { ++updates; }
};

using WakeMovesToPersistentTest = isl::test::AppFixture;

// An object that marks itself to survive loads while its scene wakes leaves
// its place among the roots; the roots after it must still wake.
TEST_F(WakeMovesToPersistentTest, RootsAfterAMovedRootStillWake) {
  Counter* before = nullptr;
  Counter* after = nullptr;
  Counter* last = nullptr;
  LoadScene([&](Scene& s) {
    before = &s.CreateNode("Before").AddComponent<Counter>();
    s.CreateNode("Keeper").AddComponent<Keeper>();
    s.CreateNode("Keeper2").AddComponent<Keeper>();
    after = &s.CreateNode("After").AddComponent<Counter>();
    last = &s.CreateNode("Last").AddComponent<Counter>();
  });
  for (Counter* c : {before, after, last}) EXPECT_EQ(c->awakes, 1) << c->node().name();
  Step();
  for (Counter* c : {before, after, last}) EXPECT_EQ(c->updates, 1) << c->node().name();
  ASSERT_NE(app->Find("Keeper"), nullptr);
  EXPECT_EQ(&app->Find("Keeper")->scene(), &app->persistentScene());
  EXPECT_EQ(&app->Find("Keeper2")->scene(), &app->persistentScene());
}

}  // namespace
