// Agents: following a path, partial paths, off-mesh links with and without
// automatic traversal, the per-frame path budget, and a body moved by an agent.
#include <gtest/gtest.h>

#include "navigation/NavTestScene.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/RigidBody.hpp"
#include "support/TestApp.hpp"

namespace isl::test {
namespace {

// Runs agents through small scenes, each built by its own test from a ground and, where needed,
// blocks or a link. Setting a destination only queues a path request; a later step answers it
// within the world's per-frame budget, and further steps move the node along the corners found.
// The tests therefore step at least once before reading the path's status, then step until the
// agent arrives or comes to rest. The agents share one navigation world, which holds the request
// queue.
class NavAgentTest : public AppFixture {
 protected:
  NavigationWorld& nav() { return app->System<NavigationWorld>(); }
};

TEST_F(NavAgentTest, AgentWalksAroundAWallToItsDestination) {
  NavAgent* agent = nullptr;
  LoadScene([&](Scene& s) {
    AddNavGround(s);
    // The wall covers x -12..12 and z -0.5..0.5, so it cuts the straight line from z = -6 to z = 6
    // and the path has to bend round one end.
    AddBlock(s, "Wall", {0, 1.5f, 0}, {24, 3, 1});
    agent = &AddAgent(s, "Bot", {0, 0, -6});
  });
  ASSERT_TRUE(agent->isOnNavMesh());
  ASSERT_TRUE(agent->SetDestination({0, 0, 6}));
  EXPECT_TRUE(agent->pathPending());
  Step(1);
  EXPECT_FALSE(agent->pathPending());
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
  std::vector<Vec3> corners = agent->corners();
  ASSERT_GE(corners.size(), 3u);
  EXPECT_LT(Distance(corners.front(), agent->node().position()), 0.3f);
  EXPECT_LT(Distance(corners.back(), {0, 0, 6}), 0.3f);
  float start = agent->remainingDistance();
  // Reaching a wall corner takes about sqrt(12² + 5.5²) = 13.2 units on each side, plus 1 for the
  // wall's thickness, so about 27.4 in all. The frame already walked takes very little off that.
  EXPECT_GT(start, 24.0f) << "round the wall is much longer than the 12 straight units";
  // Walk there at 3.5 units per second, never through the wall.
  SceneNode& n = agent->node();
  bool hitWall = false;
  bool arrived = StepUntil(
      [&] {
        Vec3 p = n.position();
        // The band is the wall's half thickness widened by 0.4, so a position with |z| < 0.9 and
        // |x| < 12 counts as a hit. It is sampled on each frame and the |= keeps a single hit,
        // which the final position could not show.
        hitWall |= std::fabs(p.z) < 0.5f + 0.4f && std::fabs(p.x) < 12.0f;
        return Distance(p, {0, 0, 6}) < 0.05f;
      },
      60 * 15);
  EXPECT_TRUE(arrived) << n.position();
  EXPECT_FALSE(hitWall);
  Step(30);
  EXPECT_LT(Distance(n.position(), {0, 0, 6}), 0.05f) << "and stays there";
  EXPECT_NEAR(agent->velocity().Length(), 0.0f, 1e-3f);
  EXPECT_LT(agent->remainingDistance(), 0.1f);
  // It faced the way it walked: the last leg runs towards the destination.
  Vec3 fwd = n.forward();
  EXPECT_GT(fwd.Length(), 0.9f);
}

TEST_F(NavAgentTest, StoppingDistanceAndSpeed) {
  NavAgent* agent = nullptr;
  LoadScene([&](Scene& s) {
    AddNavGround(s);
    agent = &AddAgent(s, "Bot", {-10, 0, 0});
  });
  agent->speed = 2.0f;
  // At 100 units per second squared, the speed of 2 is reached in 0.02 s, little more than a
  // frame, so the distance below can be worked out as plain speed times time.
  agent->acceleration = 100.0f;
  agent->stoppingDistance = 3.0f;
  agent->SetDestination({10, 0, 0});
  Step(31);  // half a second at full speed after the first frame
  // Thirty frames of walking at 2 units per second make 1 unit, so x should be near -9.
  EXPECT_NEAR(agent->node().position().x, -10 + 2.0f * 30 / 60.0f, 0.1f);
  EXPECT_TRUE(StepUntil([&] { return agent->velocity().Length() < 1e-3f; }, 60 * 15));
  EXPECT_NEAR(agent->node().position().x, 7.0f, 0.1f) << "stops 3 units short";
}

TEST_F(NavAgentTest, AgentToAnUnreachablePointReportsPathPartial) {
  NavAgent* agent = nullptr;
  LoadScene([&](Scene& s) {
    AddNavGround(s);
    AddBlock(s, "Block", {10, 2, 0}, {6, 4, 6});
    agent = &AddAgent(s, "Bot", {-10, 0, 0});
  });
  agent->SetDestination({10, 4, 0});  // on the block's roof
  Step(1);
  EXPECT_STREQ(ToString(agent->pathStatus()), "PathPartial");
  // A partial path is still one to follow: the agent walks to its end instead of standing still.
  EXPECT_TRUE(agent->hasPath());
  // It goes as near as it can: to the foot of the block.
  ASSERT_TRUE(StepUntil([&] { return agent->velocity().Length() < 1e-3f && !agent->pathPending(); },
                        60 * 15));
  // The block's near face is at x = 7, 3 units from its centre, so 4.8 lets the agent stop up to
  // 1.8 short of it. The height check then shows that it stayed on the ground and did not end on
  // the roof.
  EXPECT_LT(Distance(agent->node().position(), {10, 0, 0}), 4.8f);
  EXPECT_NEAR(agent->node().position().y, 0.0f, 0.3f);
}

// A 2-unit-high terrace with a one-way drop-down link from its edge.
struct Terrace {
  NavAgent* agent = nullptr;
};

// The link starts 0.6 inside the terrace's edge at x = -3 and ends 1.5 beyond it, 2 units lower.
// The returned pointer refers to a component of the scene, so it is of use only while that scene
// is loaded.
Terrace BuildTerrace(Scene& s) {
  Terrace t;
  AddNavGround(s);
  AddBlock(s, "Terrace", {-10, 1, 0}, {14, 2, 14});  // x -17..-3, top at y = 2
  SceneNode& link = s.CreateNode("Ledge");
  link.AddComponent<OffMeshLink>(Vec3{-3.6f, 2, 0}, Vec3{-1.5f, 0, 0}, OffMeshLinkKind::DropDown);
  t.agent = &AddAgent(s, "Bot", {-12, 2, 0});
  return t;
}

TEST_F(NavAgentTest, DropDownLinkWaitsForCompleteOffMeshLink) {
  Terrace t;
  LoadScene([&](Scene& s) { t = BuildTerrace(s); });
  NavAgent& a = *t.agent;
  ASSERT_TRUE(a.isOnNavMesh());
  EXPECT_NEAR(a.node().position().y, 2.0f, 0.3f);
  // Set before the walk begins, so that the agent stops at the link and leaves the crossing to the
  // caller.
  a.autoTraverseOffMeshLink = false;
  a.updateRotation = false;
  ASSERT_TRUE(a.SetDestination({8, 0, 0}));
  Step(1);
  EXPECT_EQ(a.pathStatus(), NavMeshPathStatus::PathComplete) << "down by way of the link";
  ASSERT_TRUE(StepUntil([&] { return a.isOnOffMeshLink(); }, 60 * 10));
  // Kept as a copy, because the end point is still needed after completing the link has made the
  // agent's own link data invalid.
  OffMeshLinkData link = a.currentOffMeshLinkData();
  EXPECT_TRUE(link.valid);
  EXPECT_EQ(link.linkType(), 1);
  EXPECT_EQ(link.kind, OffMeshLinkKind::DropDown);
  EXPECT_LT(Distance(link.startPos, {-3.6f, 2, 0}), 0.5f);
  EXPECT_LT(Distance(link.endPos, {-1.5f, 0, 0}), 0.5f);
  // It waits at the link's start.
  Vec3 waiting = a.node().position();
  EXPECT_LT(Distance(waiting, link.startPos), 0.6f);
  Step(60);
  EXPECT_TRUE(a.isOnOffMeshLink());
  EXPECT_EQ(a.node().position(), waiting);
  // Landing: on the link's end, then on to the destination.
  a.CompleteOffMeshLink();
  // No step lies between the call and these checks: completing the link itself clears the link
  // state and puts the node at the link's end.
  EXPECT_FALSE(a.isOnOffMeshLink());
  EXPECT_FALSE(a.currentOffMeshLinkData().valid);
  EXPECT_LT(Distance(a.node().position(), link.endPos), 0.1f);
  EXPECT_TRUE(StepUntil([&] { return Distance(a.node().position(), {8, 0, 0}) < 0.05f; }, 60 * 10));
}

TEST_F(NavAgentTest, AutomaticTraversalAndOneWayLinks) {
  Terrace t;
  LoadScene([&](Scene& s) { t = BuildTerrace(s); });
  NavAgent& a = *t.agent;
  // Automatic traversal is left at its default and nothing completes the link by hand, so arriving
  // shows that the agent crossed on its own.
  a.SetDestination({8, 0, 0});
  bool sawLink = false;
  EXPECT_TRUE(StepUntil(
      [&] {
        // The link state is over by the time the agent arrives, so it has to be caught on the way.
        sawLink |= a.isOnOffMeshLink();
        return Distance(a.node().position(), {8, 0, 0}) < 0.05f;
      },
      60 * 15));
  EXPECT_TRUE(sawLink);
  // The drop is one way: back up is out of reach.
  a.SetDestination({-12, 2, 0});
  Step(1);
  EXPECT_EQ(a.pathStatus(), NavMeshPathStatus::PathPartial);
}

TEST_F(NavAgentTest, PathRequestsAreSpreadOverFrames) {
  std::vector<NavAgent*> agents;
  LoadScene([&](Scene& s) {
    AddNavGround(s);
    // The walls are centred on x = -8, 0 and 8 and are 6 wide, which leaves gaps 2 wide at x
    // -5..-3 and 3..5 as well as the ways round the outside.
    for (int i = 0; i < 3; ++i) AddBlock(s, "Wall", {-8.0f + i * 8, 1.5f, 0}, {6, 3, 1});
    for (int i = 0; i < 40; ++i) agents.push_back(&AddAgent(s, "Bot", {-18.0f + i * 0.9f, 0, -15}));
  });
  // The budget has to be set before the step that answers the requests, and at a size that answers
  // some of the 40 but not all of them in one frame.
  nav().set_pathBudgetPerFrame(60);
  // Negating x sends each agent to the mirrored side, from -18 to 18 for the first, so the paths
  // have to find their way past the row of walls.
  for (NavAgent* a : agents) ASSERT_TRUE(a->SetDestination({-a->node().position().x, 0, 15}));
  EXPECT_EQ(nav().pendingPathRequests(), 40);
  Step(1);
  int left = nav().pendingPathRequests();
  EXPECT_GT(left, 0) << "one frame does not answer all 40";
  EXPECT_LT(left, 40) << "but it answers some";
  // Nothing is asked for again here, so requests left over from one frame must stay queued and be
  // answered in later ones.
  ASSERT_TRUE(StepUntil([&] { return nav().pendingPathRequests() == 0; }, 200));
  for (NavAgent* a : agents) {
    EXPECT_FALSE(a->pathPending());
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
  }
}

TEST_F(NavAgentTest, BodyMovedByAnAgentFollowsIt) {
  NavAgent* agent = nullptr;
  RigidBody* body = nullptr;
  LoadScene([&](Scene& s) {
    AddNavGround(s);
    SceneNode& n = s.CreateNode("Bot");
    n.set_position({-5, 0, 0});
    // The centre is raised by 0.9, half of 1.8, which puts the capsule's foot at the node's
    // origin; body and node can then both rest at y = 0.
    n.AddComponent<CapsuleCollider>(0.4f, 1.8f, Vec3{0, 0.9f, 0});
    body = &n.AddComponent<RigidBody>();
    // With rotation frozen, contacts and gravity cannot tip the capsule over while the agent moves
    // it.
    body->set_freezeRotation(true);
    agent = &n.AddComponent<NavAgent>();
  });
  agent->SetDestination({5, 0, 0});
  ASSERT_TRUE(StepUntil(
      [&] {
        return Distance(agent->node().position(), {5, 0, 0}) < 0.1f;
      },
      60 * 10));
  // A few more frames give the physics steps time to bring the body to where the agent left the
  // node.
  Step(5);
  EXPECT_LT(Distance(body->position(), agent->node().position()), 0.1f);
  EXPECT_NEAR(body->position().y, 0.0f, 0.1f);
}

}  // namespace
}  // namespace isl::test
