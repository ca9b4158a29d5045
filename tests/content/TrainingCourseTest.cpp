// The practice course: each climb height in its obstacle lane, solid ground,
// targets the player's shots can hit, switches that are trigger areas.
#include <gtest/gtest.h>

#include "content/BuildingLayout.hpp"
#include "content/Scenes.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/scene/Scene.hpp"
#include "support/TestApp.hpp"

using namespace isl;
using namespace isl::content;

namespace {
class TrainingCourseTest : public test::AppFixture {
 protected:
  void SetUp() override {
    RegisterScenes(*app);
    app->scenes().LoadSceneNow(app->scenes().IndexOf("training"));
    Step();
    world = &app->System<PhysicsWorld>();
  }
  PhysicsWorld* world = nullptr;
};
}  // namespace

TEST_F(TrainingCourseTest, TheObstacleLaneHasOneOfEachClimb) {
  const struct {
    const char* node;
    float top;
    bool windowAbove;
  } obstacles[] = {{"Course/Obstacles/High Ledge", 1.9f, false},
                   {"Course/Obstacles/Low Wall", BuildingDims::kLowWall, false},
                   {"Course/Obstacles/Ledge", BuildingDims::kLedge, false},
                   {"Course/Obstacles/Window Wall/Below", BuildingDims::kSillHeight, true}};
  for (const auto& o : obstacles) {
    SceneNode* n = app->Find(o.node);
    ASSERT_NE(n, nullptr) << o.node;
    Vec3 p = n->position();
    RaycastHit hit;
    // Down from just above the top (under the window's lintel, for the window).
    ASSERT_TRUE(world->Raycast(p + Vec3{0, o.top + 0.6f, 0}, Vec3::Down(), hit, 2)) << o.node;
    EXPECT_NEAR(hit.point.y, o.top, 0.01f) << o.node;
    // Through the window a metre above the sill nothing is in the way.
    if (o.windowAbove) {
      EXPECT_FALSE(world->Raycast(p + Vec3{0, o.top + 1.0f, -2}, Vec3::Forward(), 4)) << o.node;
    }
  }
  // The ground under the start is solid and tagged for the slope helpers.
  RaycastHit ground;
  ASSERT_TRUE(
      world->Raycast(app->Find("Player")->position() + Vec3{0, 1, 0}, Vec3::Down(), ground, 3));
  EXPECT_EQ(ground.node->tag(), "Ground");
  EXPECT_NEAR(ground.point.y, 0, 0.01f);
}

TEST_F(TrainingCourseTest, TargetsTakeShotsAndSwitchesAreTriggerAreas) {
  for (const char* stage : {"Course/Stage 1", "Course/Stage 2"}) {
    SceneNode* targets = app->Find(std::string(stage) + "/Targets");
    ASSERT_NE(targets, nullptr);
    EXPECT_NE(targets->Find("Boss/Health/Bar"), nullptr);
    for (int i = 0; i < targets->childCount(); ++i) {
      SceneNode* t = targets->GetChild(i);
      EXPECT_EQ(t->tag(), "Enemy") << t->name();
      // A shot from the firing line hits the board.
      Vec3 aim = t->position() + Vec3{0, 1.3f, 0};
      RaycastHit hit;
      ASSERT_TRUE(world->Raycast(aim - Vec3{0, 0, 3}, Vec3::Forward(), hit, 4)) << t->name();
      EXPECT_EQ(hit.node, t);
    }
    auto* area = app->Find(std::string(stage) + "/Switch")->GetComponent<BoxCollider>();
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->isTrigger());
  }
  EXPECT_TRUE(app->Find("Course/Finish")->GetComponent<BoxCollider>()->isTrigger());
}
