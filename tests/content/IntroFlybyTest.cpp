#include <gtest/gtest.h>

#include "content/IntroFlyby.hpp"
#include "content/Scenes.hpp"
#include "support/TestApp.hpp"

using namespace isl;
using isl::test::AppFixture;

using IntroFlybyTest = AppFixture;

// The intro plane flies its route, then starts over from the beginning.
TEST_F(IntroFlybyTest, PlaneStartsTheRouteAgainAfterTheLastWaypoint) {
  content::RegisterScenes(*app);
  app->scenes().LoadSceneNow(0);
  SceneNode* plane = app->activeScene().FindPath("TransportPlane");
  ASSERT_NE(plane, nullptr);
  auto* loop = plane->GetComponent<content::IntroFlyby>();
  ASSERT_NE(loop, nullptr);
  Vec3 start = plane->position();
  Step(60, 0.1f);
  EXPECT_GT(Distance(plane->position(), start), 100.0f);
  ASSERT_TRUE(StepUntil([&] { return loop->laps == 1; }, 2000, 0.1f));
  EXPECT_LT(Distance(plane->position(), start), 1.0f);
  // The camera is cut back behind the plane at once.
  SceneNode* cam = app->activeScene().FindPath("Main Camera");
  ASSERT_NE(cam, nullptr);
  EXPECT_LT(Distance(cam->position(), plane->position()), 60.0f);
  Step(5, 0.1f);
  ASSERT_NE(plane->GetComponent<PlaneMovement>(), nullptr);
  EXPECT_TRUE(plane->GetComponent<PlaneMovement>()->enabled());
  EXPECT_GT(Distance(plane->position(), start), 5.0f);  // flying again
}
