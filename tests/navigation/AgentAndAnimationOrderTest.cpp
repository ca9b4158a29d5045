// An agent and an animated character on one node: the agent moves the node
// before animation poses it and the IK pass reads it, in the same frame.
#include <gtest/gtest.h>

#include "NavTestScene.hpp"
#include "animation/AnimTestSupport.hpp"
#include "content/AnimGraphs.hpp"
#include "platform/animation/AnimationSystem.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace isl::test {
namespace {

using AgentAndAnimationOrderTest = AppFixture;

TEST_F(AgentAndAnimationOrderTest, TheIKPassSeesWhereTheAgentMovedTheNodeThisFrame) {
  Character c;
  NavAgent* agent = nullptr;
  LoadScene([&](Scene& s) {
    AddNavGround(s);
    c = MakeCharacter(s, content::PlayerAnimGraph(), {}, true);
    c.node->set_position({0, 0, -8});
    agent = &c.node->AddComponent<NavAgent>();
  });
  ASSERT_TRUE(agent->SetDestination({0, 0, 8}));
  Vec3 seenInIK;
  c.recorder->onIK = [&](int) { seenInIK = c.node->position(); };
  Step(2);  // the path is found and the walk has begun
  int moving = 0;
  for (int i = 0; i < 30; ++i) {
    Vec3 before = c.node->position();
    Step();
    Vec3 after = c.node->position();
    if (Distance(before, after) < 1e-4f) continue;
    ++moving;
    // This frame's position, not last frame's.
    EXPECT_LT(Distance(seenInIK, after), 1e-5f) << "frame " << i;
  }
  EXPECT_GT(moving, 20);
}

TEST_F(AgentAndAnimationOrderTest, SystemsRunInTheDocumentedTableOrder) {
  LoadScene([](Scene& s) { AddNavGround(s); });
  // Whatever order they were created in.
  int nav = app->System<NavigationWorld>().order();
  int anim = app->System<AnimationSystem>().order();
  int phys = app->System<PhysicsWorld>().order();
  EXPECT_LT(nav, anim) << "agents move before the pose";
  EXPECT_LT(anim, phys) << "root motion is on the body before the physics step";
}

TEST_F(AgentAndAnimationOrderTest, CornersAreKeptOnTheAgentUntilItsPathChanges) {
  NavAgent* agent = nullptr;
  LoadScene([&](Scene& s) {
    AddNavGround(s);
    AddBlock(s, "Wall", {0, 1.5f, 0}, {24, 3, 1});
    agent = &AddAgent(s, "Bot", {0, 0, -6});
  });
  ASSERT_TRUE(agent->SetDestination({0, 0, 6}));
  Step();
  const std::vector<Vec3>& first = agent->corners();
  ASSERT_GE(first.size(), 3u);
  const Vec3* storage = first.data();
  float d = agent->remainingDistance();
  EXPECT_EQ(agent->corners().data(), storage);  // asked again: the same points
  EXPECT_FLOAT_EQ(agent->remainingDistance(), d);
  Step(10);
  // Moved on: worked out again, in the same storage, and shorter.
  EXPECT_EQ(agent->corners().data(), storage);
  EXPECT_LT(agent->remainingDistance(), d);
  EXPECT_LT(Distance(agent->corners().front(), agent->node().position()), 0.3f);
  agent->ResetPath();
  EXPECT_TRUE(agent->corners().empty());
}

}  // namespace
}  // namespace isl::test
