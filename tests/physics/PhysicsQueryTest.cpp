// Ray, sphere and capsule casts: layer masks, triggers, disabled colliders,
// and what a hit reports.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/PhysicsTestScene.hpp"
#include "platform/physics/Layers.hpp"
#include "support/TestApp.hpp"

namespace isl::test {
namespace {

class PhysicsQueryTest : public AppFixture {
 protected:
  PhysicsWorld& physics() { return app->System<PhysicsWorld>(); }
};

TEST_F(PhysicsQueryTest, LayerNamesAndMasks) {
  EXPECT_EQ(LayerToName(0), "Default");
  EXPECT_EQ(LayerToName(2), "Ignore Raycast");
  EXPECT_EQ(NameToLayer("Ignore Shot"), Layers::IgnoreShot);
  EXPECT_EQ(NameToLayer("Nope"), -1);
  EXPECT_EQ(LayerToName(40), "");
  EXPECT_EQ(GetLayerMask({"Default", "Ignore Raycast", "Nope"}), 0b101);
  // The probe mask a bot's sight uses: everything but layers 2 and 10.
  EXPECT_EQ(~(Layers::Bit(2) | Layers::Bit(10)), -1029);
}

TEST_F(PhysicsQueryTest, MasksTriggersAndDisabledCollidersInRays) {
  // Three walls along +z: a trigger at 5, a wall on layer "Ignore Raycast" at
  // 10, a Default wall at 15, a Bots wall at 20.
  Collider* wall10 = nullptr;
  LoadScene([&](Scene& s) {
    auto wall = [&](const char* name, float z, int layer, bool trigger) -> Collider& {
      SceneNode& n = s.CreateNode(name);
      n.set_position({0, 0, z});
      n.set_layer(layer);
      auto& c = n.AddComponent<BoxCollider>(Vec3{4, 4, 0.5f});
      c.set_isTrigger(trigger);
      return c;
    };
    wall("Trigger", 5, 0, true);
    wall10 = &wall("Ignored", 10, Layers::IgnoreRaycast, false);
    wall("Wall", 15, 0, false);
    wall("Bot", 20, Layers::Bots, false);
  });
  struct Case {
    LayerMask mask;
    const char* expect;  // nullptr: no hit
  } cases[] = {
      {Layers::kDefaultRaycast, "Wall"},
      {Layers::kAll, "Ignored"},
      {Layers::Bit(Layers::Bots), "Bot"},
      {Layers::Bit(Layers::UI), nullptr},
      {0, nullptr},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    bool got = physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, c.mask);
    ASSERT_EQ(got, c.expect != nullptr) << "mask " << c.mask;
    if (got) {
      EXPECT_EQ(hit.node->name(), c.expect) << "mask " << c.mask;
    }
  }
  // Out of reach.
  EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 14.0f));
  // A disabled collider is skipped; enabled again, it is hit again.
  wall10->set_enabled(false);
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Layers::kAll));
  EXPECT_EQ(hit.node->name(), "Wall");
  wall10->set_enabled(true);
  ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Layers::kAll));
  EXPECT_EQ(hit.node->name(), "Ignored");
  // Moving a wall to another layer takes effect at once.
  wall10->node().set_layer(0);
  ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
  EXPECT_EQ(hit.node->name(), "Ignored");
}

TEST_F(PhysicsQueryTest, HitReportsPointNormalDistanceNodeAndBody) {
  RigidBody* body = nullptr;
  LoadScene([&](Scene& s) {
    AddGround(s);
    // A body whose hit collider sits on a child node with its own layer.
    SceneNode& bot = s.CreateNode("Bot");
    bot.set_position({0, 1, 10});
    body = &bot.AddComponent<RigidBody>();
    body->set_isKinematic(true);
    SceneNode& chest = s.CreateNode("Chest", &bot);
    chest.set_localPosition({0, 0.5f, 0});
    chest.set_layer(Layers::Bots);
    chest.AddComponent<BoxCollider>(Vec3{1, 1, 1});
  });
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({0, 1.5f, 0}, {0, 0, 2}, hit, 50, Layers::kAll));
  EXPECT_EQ(hit.node->name(), "Chest");
  EXPECT_EQ(hit.rigidbody, body);
  EXPECT_EQ(hit.collider, hit.node->GetComponent<Collider>());
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 9.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
  // The bot's layer left out of the mask: the ray passes to nothing behind.
  EXPECT_FALSE(physics().Raycast({0, 1.5f, 0}, {0, 0, 1}, hit, 50,
                                 Layers::kAll & ~Layers::Bit(Layers::Bots)));
  // Down onto the static ground: no body.
  ASSERT_TRUE(physics().Raycast({3, 5, 3}, {0, -1, 0}, hit, 10));
  EXPECT_EQ(hit.node->name(), "Ground");
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
}

TEST_F(PhysicsQueryTest, SphereAndCapsuleSweeps) {
  LoadScene([&](Scene& s) {
    SceneNode& wall = s.CreateNode("Wall");
    wall.set_position({0, 0, 10});
    wall.AddComponent<BoxCollider>(Vec3{4, 4, 1});
    SceneNode& trig = s.CreateNode("Zone");
    trig.set_position({0, 0, 5});
    trig.AddComponent<SphereCollider>(1.0f).set_isTrigger(true);
    SceneNode& post = s.CreateNode("Post");
    post.set_position({1.6f, 0, 5});
    post.AddComponent<SphereCollider>(0.3f);
  });
  RaycastHit hit;
  // A thin ray misses the post 1.6 units to the side; a fat sphere touches it.
  ASSERT_TRUE(physics().SphereCast({0, 0, 0}, 0.25f, {0, 0, 1}, hit, 40));
  EXPECT_EQ(hit.node->name(), "Wall");
  EXPECT_NEAR(hit.distance, 9.25f, 0.02f);
  EXPECT_NEAR(hit.point.z, 9.5f, 0.02f);
  ASSERT_TRUE(physics().SphereCast({0, 0, 0}, 1.5f, {0, 0, 1}, hit, 40));
  EXPECT_EQ(hit.node->name(), "Post");
  EXPECT_FALSE(physics().SphereCast({0, 0, 0}, 0.25f, {0, 0, 1}, hit, 9.0f));
  // A standing capsule swept sideways into the post.
  ASSERT_TRUE(physics().CapsuleCast({-3, -0.5f, 5}, {-3, 0.5f, 5}, 0.4f, {1, 0, 0}, hit, 10));
  EXPECT_EQ(hit.node->name(), "Post");
  EXPECT_NEAR(hit.distance, 1.6f - 0.3f - 0.4f + 3.0f, 0.03f);
  // Overlap test finds triggers only when asked.
  EXPECT_EQ(physics().OverlapSphere({0, 0, 5}, 0.5f).size(), 0u);
  auto found = physics().OverlapSphere({0, 0, 5}, 0.5f, Layers::kAll, true);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->node().name(), "Zone");
  EXPECT_TRUE(physics().CheckSphere({0, 0, 9.4f}, 0.2f));
  EXPECT_FALSE(physics().CheckSphere({0, 0, 8}, 0.2f));
}

TEST_F(PhysicsQueryTest, SweepsOverTerrainAndPenetrationRecovery) {
  TerrainCollider* terrain = nullptr;
  LoadScene([&](Scene& s) {
    terrain = AddTerrain(s).GetComponent<TerrainCollider>();
    AddGround(s, "Slab").set_position({100, -0.5f, 0});
  });
  // Straight down onto the heightfield: the sphere touches where the ground is.
  struct Case {
    float x, z;
  } cases[] = {{0, 0}, {5.3f, -7.1f}, {-20, 13}, {27, 27}};
  for (const Case& c : cases) {
    float ground = terrain->SampleHeight(c.x, c.z);
    RaycastHit hit;
    ASSERT_TRUE(physics().SphereCast({c.x, 10, c.z}, 0.3f, {0, -1, 0}, hit, 20)) << c.x;
    EXPECT_EQ(hit.node->name(), "Terrain");
    EXPECT_NEAR(hit.point.y, ground, 0.1f) << c.x;
    EXPECT_GT(hit.normal.y, 0.8f);
    // A capsule slid along just above the ground does not catch on it at once...
    Vec3 feet{c.x, ground + 0.3f, c.z};
    EXPECT_EQ(physics().ComputePenetration(feet + Vec3{0, 0.4f, 0}, feet + Vec3{0, 1.4f, 0}, 0.4f),
              Vec3{});
  }
  // A capsule sunk 0.3 into the slab is pushed 0.3 straight up; a free one not at all.
  Vec3 sunk = physics().ComputePenetration({100, 0.1f, 0}, {100, 1.1f, 0}, 0.4f);
  EXPECT_NEAR(sunk.y, 0.3f, 0.02f);
  EXPECT_NEAR(sunk.x, 0.0f, 0.02f);
  // Sweeps ignore what they start inside: the sunk capsule moves freely sideways.
  RaycastHit hit;
  EXPECT_FALSE(physics().CapsuleCast({100, 0.1f, 0}, {100, 1.1f, 0}, 0.4f, {1, 0, 0}, hit, 1));
  // Lifted out, it sweeps down onto the slab top.
  ASSERT_TRUE(physics().CapsuleCast({100, 1.4f, 0}, {100, 2.4f, 0}, 0.4f, {0, -1, 0}, hit, 5));
  EXPECT_NEAR(hit.distance, 1.0f, 0.02f);
}

TEST_F(PhysicsQueryTest, SweepsFromInsideABodyPassThroughItsOwnColliders) {
  // A character's capsule (0.4 wide, 1.8 tall, feet at y = 0) with a gun box
  // on a child node in front of it, and a twin capsule on one body 3 units
  // along +x, all on the player's layer.
  LoadScene([&](Scene& s) {
    AddGround(s);
    SceneNode& hero = s.CreateNode("Hero");
    hero.set_layer(Layers::Player);
    hero.AddComponent<RigidBody>().set_isKinematic(true);
    hero.AddComponent<CapsuleCollider>(0.4f, 1.8f, Vec3{0, 0.9f, 0});
    SceneNode& gun = s.CreateNode("Gun", &hero);
    gun.set_layer(Layers::Player);
    gun.set_localPosition({0, 1.2f, 1.0f});
    gun.AddComponent<BoxCollider>(Vec3{0.2f, 0.2f, 0.6f});
    SceneNode& twins = s.CreateNode("Twins");
    twins.set_position({20, 0, 0});
    twins.set_layer(Layers::Player);
    twins.AddComponent<RigidBody>().set_isKinematic(true);
    twins.AddComponent<CapsuleCollider>(0.4f, 1.8f, Vec3{0, 0.9f, 0});
    twins.AddComponent<CapsuleCollider>(0.4f, 1.8f, Vec3{3, 0.9f, 0});
  });
  const LayerMask all = Layers::kAll, noPlayer = all & ~Layers::Bit(Layers::Player);
  struct Case {
    const char* what;
    Vec3 from;
    float radius;
    Vec3 dir;
    float distance;
    LayerMask mask;
    const char* hits;  // nullptr: nothing
    float at;
  } cases[] = {
      {"grounded probe from the middle of the body",
       {0, 0.8f, 0},
       0.4f,
       {0, -1, 0},
       1,
       all,
       "Ground",
       0.4f},
      {"the same, the body's layer left out",
       {0, 0.8f, 0},
       0.4f,
       {0, -1, 0},
       1,
       noPlayer,
       "Ground",
       0.4f},
      {"from inside the body out into its gun", {0, 1.2f, 0}, 0.1f, {0, 0, 1}, 2, all, "Gun", 0.6f},
      {"just inside its skin, moving in",
       {0, 0.9f, -0.75f},
       0.4f,
       {0, 0, 1},
       0.5f,
       all,
       nullptr,
       0},
      {"from outside into the body", {0, 0.9f, -3}, 0.3f, {0, 0, 1}, 5, all, "Hero", 2.3f},
      {"inside one twin, on into the other", {20, 0.9f, 0}, 0.3f, {1, 0, 0}, 5, all, "Twins", 2.3f},
      {"inside one twin, away from the other", {20, 0.9f, 0}, 0.3f, {-1, 0, 0}, 5, all, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    bool got = physics().SphereCast(c.from, c.radius, c.dir, hit, c.distance, c.mask);
    ASSERT_EQ(got, c.hits != nullptr);
    if (!got) continue;
    EXPECT_EQ(hit.node->name(), c.hits);
    EXPECT_NEAR(hit.distance, c.at, 0.02f);
    // A capsule probe (a character's body shape) from the same place agrees.
    RaycastHit cap;
    Vec3 along{0, 0.05f, 0};
    ASSERT_TRUE(physics().CapsuleCast(c.from - along, c.from + along, c.radius, c.dir, cap,
                                      c.distance, c.mask));
    EXPECT_EQ(cap.node->name(), c.hits);
    EXPECT_NEAR(cap.distance, c.at - along.y * std::fabs(c.dir.y), 0.02f);
  }
}

}  // namespace
}  // namespace isl::test
