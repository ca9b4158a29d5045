// Capsule and sphere sweeps and penetration against terrain, meshes, spheres
// and capsules, and rays over terrain, agree with Bullet's general convex
// sweep, contact test and ray test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "physics/PhysicsTestScene.hpp"
#include "platform/physics/MeshCollider.hpp"
#include "platform/physics/PhysicsRaw.hpp"
#include "support/TestApp.hpp"

namespace isl::test {
namespace {

class CapsuleQueryTest : public AppFixture {
 protected:
  PhysicsWorld& physics() { return app->System<PhysicsWorld>(); }

  // Steep bumpy terrain over [-16, 16]^2, a ramp mesh at x = 40, a ball and
  // a lying capsule at z = 40, a tilted crate at z = -40, each far enough
  // apart for a case to meet one.
  void BuildScene() {
    LoadScene([&](Scene& s) {
      SceneNode& t = s.CreateNode("Terrain");
      t.set_position({-16, 0, -16});
      const int res = 17;
      std::vector<float> h(res * res);
      for (int z = 0; z < res; ++z)
        for (int x = 0; x < res; ++x)
          h[z * res + x] = 1.5f * std::sin(1.4f * x) + std::cos(1.0f * z) + 0.3f * x;
      t.AddComponent<TerrainCollider>(res, res, Vec3{32, 0, 32}, std::move(h));
      SceneNode& ramp = s.CreateNode("Ramp");
      ramp.set_position({40, 0, 0});
      ramp.set_rotation(Quat::Euler(0, 30, 0));
      ramp.AddComponent<MeshCollider>(
          std::vector<Vec3>{{-4, 0, -4}, {4, 3, -4}, {4, 3, 4}, {-4, 0, 4}},
          std::vector<uint32_t>{0, 2, 1, 0, 3, 2});
      SceneNode& ball = s.CreateNode("Ball");
      ball.set_position({0, 2, 40});
      ball.AddComponent<SphereCollider>(1.2f);
      SceneNode& log = s.CreateNode("Log");
      log.set_position({10, 1, 40});
      log.set_rotation(Quat::Euler(0, 20, 0));
      log.AddComponent<CapsuleCollider>(0.5f, 4.0f).set_direction(0);
      SceneNode& crate = s.CreateNode("Crate");
      crate.set_position({0, 1, -40});
      crate.set_rotation(Quat::Euler(10, 35, 0));
      crate.AddComponent<BoxCollider>(Vec3{2, 1.5f, 3});
    });
  }
};

struct Probe {
  const char* what;
  Vec3 p1, p2;
  float radius;
  Vec3 motion;
  bool aboveGround = false;  // y counts from the terrain under p1
};

TEST_F(CapsuleQueryTest, SweepsAgreeWithBulletsGeneralSweep) {
  BuildScene();
  const Vec3 up{0, 1, 0};
  const Probe cases[] = {
      {"capsule dropped on terrain", {3.3f, 6, -2.1f}, Vec3{3.3f, 6, -2.1f} + up, 0.4f, {0, -9, 0}},
      {"capsule into a slope", {-9, 4.5f, 5}, {-9, 5.5f, 5}, 0.4f, {12, -3, 1}},
      {"sphere dropped on terrain", {-7.7f, 5, 4.4f}, {-7.7f, 5, 4.4f}, 0.3f, {0, -9, 0}},
      {"lying capsule onto a ridge", {0, 5, 0}, {1.5f, 5, 0.5f}, 0.3f, {0.5f, -8, 0.2f}},
      {"short step into the ground",
       {6.2f, 1.2f, 7.3f},
       {6.2f, 2.2f, 7.3f},
       0.4f,
       {0.05f, -0.9f, 0},
       true},
      {"short step along the ground",
       {-2.7f, 1.2f, -8.1f},
       {-2.7f, 2.2f, -8.1f},
       0.4f,
       {0.6f, -0.2f, 0.1f},
       true},
      {"capsule down the ramp", {38, 6, 1}, {38, 7, 1}, 0.4f, {1, -6, 0}},
      {"capsule into the ball", {-5, 1.5f, 40}, {-5, 2.5f, 40}, 0.4f, {8, 0, 0}},
      {"capsule into the log", {10.5f, 0.5f, 35}, {10.5f, 1.5f, 35}, 0.4f, {0, 0, 8}},
      {"sphere glancing past the ball", {-5, 2, 41.7f}, {-5, 2, 41.7f}, 0.4f, {10, 0, 0}},
      {"sphere square onto a crate face",
       {-5.649f, 2.736f, -48.067f},
       {-5.649f, 2.736f, -48.067f},
       0.5f,
       {11.298f, -3.472f, 16.134f}},
      {"sphere onto a crate corner", {-6, 0, -44}, {-6, 0, -44}, 0.3f, {12, 3, 8}},
      {"capsule into the crate (Bullet's own sweep)",
       {-0.5f, 0, -50},
       {-0.5f, 1, -50},
       0.4f,
       {0, 0, 20}},
      {"capsule far above everything", {0, 30, 0}, {0, 31, 0}, 0.4f, {20, 0, 5}},
  };
  auto* terrain = app->activeScene().Find("Terrain")->GetComponent<TerrainCollider>();
  for (Probe c : cases) {
    SCOPED_TRACE(c.what);
    if (c.aboveGround) {
      float ground = terrain->SampleHeight(c.p1.x, c.p1.z);
      c.p1.y += ground;
      c.p2.y += ground;
    }
    Vec3 bulletNormal;
    float expected =
        raw::BulletCapsuleSweepDistance(physics(), c.p1, c.p2, c.radius, c.motion, &bulletNormal);
    RaycastHit hit;
    bool got = c.p1 == c.p2
                   ? physics().SphereCast(c.p1, c.radius, c.motion, hit, c.motion.Length())
                   : physics().CapsuleCast(c.p1, c.p2, c.radius, c.motion, hit, c.motion.Length());
    ASSERT_EQ(got, expected >= 0) << "Bullet: " << expected;
    if (!got) continue;
    EXPECT_NEAR(hit.distance, expected, 0.01f);
    EXPECT_GT(Dot(hit.normal, bulletNormal), 0.97f);
    // The contact point is on the capsule's surface where it stops.
    Vec3 shift = c.motion.Normalized() * hit.distance;
    Vec3 a = c.p1 + shift, b = c.p2 + shift;
    Vec3 ab = b - a;
    float s = ab.SqrLength() > 0 ? Clamp(Dot(hit.point - a, ab) / ab.SqrLength(), 0.0f, 1.0f) : 0;
    EXPECT_NEAR(Distance(hit.point, a + ab * s), c.radius, 0.01f);
  }
  // Closed forms: square onto the crate's face (its local z), 10 - 1.5 - 0.5;
  // and onto an edge, which Bullet rounds by its collision margin and this
  // sweep does not.
  RaycastHit hit;
  ASSERT_TRUE(physics().SphereCast({-5.649f, 2.736f, -48.067f}, 0.5f, {0.5649f, -0.1736f, 0.8067f},
                                   hit, 20));
  EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
  ASSERT_TRUE(physics().SphereCast({0.3f, 1.2f, -50}, 0.5f, {0, 0, 1}, hit, 20));
  EXPECT_NEAR(hit.distance, 7.8353f, 1e-3f);
}

TEST_F(CapsuleQueryTest, RaysAgreeWithBulletsRayTest) {
  BuildScene();
  struct Ray {
    const char* what;
    Vec3 from, to;
    const char* target = "Terrain";
  } cases[] = {
      {"straight down", {3.3f, 20, -2.1f}, {3.3f, -20, -2.1f}},
      {"down on a grid corner", {2, 20, 4}, {2, -20, 4}},
      {"long and shallow along x", {-15.5f, 6, 0.3f}, {15.5f, 2, 0.3f}},
      {"long and shallow along z", {1.1f, 5, -15.9f}, {1.1f, -1, 15.9f}},
      {"diagonal through cell corners", {-16, 8, -16}, {16, -1, 16}},
      {"up from below the ground", {-4.4f, -10, 6.6f}, {-4.4f, 20, 6.6f}},
      {"coming in from outside the grid", {-30, 9, 3}, {10, 0, 3}},
      {"grazing over the top", {-16, 9, -5}, {16, 9.5f, -5}},
      {"ending short of the ground", {5.5f, 20, 5.5f}, {5.5f, 12, 5.5f}},
      {"entirely outside the grid", {20, 5, 20}, {30, -5, 20}},
      {"into the ball", {-6, 2.5f, 40.3f}, {6, 2.5f, 40.3f}, "Ball"},
      {"into the log's side", {9.3f, 1.2f, 30}, {9.3f, 1.2f, 50}, "Log"},
      {"into the log's end", {30, 1, 47.3f}, {-10, 1, 32.7f}, "Log"},
      {"into a crate face", {0.3f, 1.2f, -50}, {0.3f, 1.2f, -30}, "Crate"},
      {"across a crate corner", {-6, 0, -44}, {6, 3, -36}, "Crate"},
      {"past the crate", {-6, 5, -44}, {6, 5, -36}, nullptr},
  };
  for (const Ray& c : cases) {
    SCOPED_TRACE(c.what);
    Vec3 bulletNormal;
    float expected = raw::BulletRayDistance(physics(), c.from, c.to, &bulletNormal);
    RaycastHit hit;
    bool got = physics().Raycast(c.from, c.to - c.from, hit, Distance(c.from, c.to));
    ASSERT_EQ(got, expected >= 0) << "Bullet: " << expected;
    if (!got) continue;
    EXPECT_EQ(hit.node->name(), c.target);
    // Bullet's GJK ray cast against round and boxy shapes stops a few
    // thousandths early; against triangles both are exact.
    EXPECT_NEAR(hit.distance, expected, std::string(c.target) == "Terrain" ? 1e-3f : 5e-3f);
    EXPECT_GT(Dot(hit.normal, bulletNormal), 0.999f);
    EXPECT_LT(Dot(hit.normal, c.to - c.from), 0.0f);  // facing the ray
  }
  // The ball's entry point in closed form: the chord at 0.583 off its centre.
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({-6, 2.5f, 40.3f}, {1, 0, 0}, hit, 12));
  EXPECT_NEAR(hit.distance, 6 - std::sqrt(1.44f - 0.25f - 0.09f), 2e-4f);
}

TEST_F(CapsuleQueryTest, PenetrationAgreesWithBulletsContactTest) {
  BuildScene();
  auto* terrain = app->activeScene().Find("Terrain")->GetComponent<TerrainCollider>();
  struct Case {
    const char* what;
    Vec3 p1, p2;
    float radius;
  } cases[] = {
      {"sunk 0.2 into the terrain", {2.5f, 0, 3.5f}, {2.5f, 1, 3.5f}, 0.4f},
      {"sunk 0.35 on a slope", {-6.1f, 0, -3.3f}, {-6.1f, 1, -3.3f}, 0.4f},
      {"resting 0.05 above", {8.2f, 0, -9.4f}, {8.2f, 1, -9.4f}, 0.4f},
      {"lying in the ball", {-1.5f, 2, 40}, {-0.5f, 2, 40.3f}, 0.4f},
      {"leaning on the log", {9, 1.2f, 40.6f}, {9, 2.2f, 40.6f}, 0.4f},
      {"through the ramp", {40, 0.5f, 0}, {40, 2.5f, 0}, 0.3f},
  };
  const float sink[] = {0.2f, 0.35f, -0.05f, 0, 0, 0};
  int i = 0;
  for (Case c : cases) {
    SCOPED_TRACE(c.what);
    if (c.p1.z < 20) {  // on the terrain: set the bottom sphere into the ground
      float ground = terrain->SampleHeight(c.p1.x, c.p1.z);
      float lift = ground + c.radius - sink[i] - c.p1.y;
      c.p1.y += lift;
      c.p2.y += lift;
    }
    ++i;
    Vec3 expected = raw::BulletCapsulePenetration(physics(), c.p1, c.p2, c.radius);
    Vec3 push = physics().ComputePenetration(c.p1, c.p2, c.radius);
    EXPECT_NEAR(push.x, expected.x, 0.02f);
    EXPECT_NEAR(push.y, expected.y, 0.02f);
    EXPECT_NEAR(push.z, expected.z, 0.02f);
    if (expected.Length() > 0.05f) {
      // Pushed out, the capsule is free (up to the largest-per-axis rounding).
      Vec3 out = push * 1.05f + push.Normalized() * 0.01f;
      EXPECT_LT(physics().ComputePenetration(c.p1 + out, c.p2 + out, c.radius).Length(), 0.02f);
    }
  }
}

TEST_F(CapsuleQueryTest, SweepsIgnoreWhatTheyStartInButNotWhatTheyTouch) {
  BuildScene();
  RaycastHit hit;
  // Overlapping the ball at the start: moving on through it is no hit.
  EXPECT_FALSE(physics().SphereCast({0, 2, 38.9f}, 0.4f, {0, 0, 1}, hit, 1));
  // Just clear of it (closer than any sweep tolerance): blocked at once.
  ASSERT_TRUE(physics().SphereCast({0, 2, 38.4f - 1e-5f}, 0.4f, {0, 0, 1}, hit, 1));
  EXPECT_NEAR(hit.distance, 0.0f, 1e-3f);
  EXPECT_EQ(hit.node->name(), "Ball");
  // Exactly touching: moving in is blocked at once; away or along, free.
  ASSERT_TRUE(physics().SphereCast({0, 2, 38.4f}, 0.4f, {0, 0, 1}, hit, 1));
  EXPECT_NEAR(hit.distance, 0.0f, 1e-3f);
  EXPECT_FALSE(physics().SphereCast({0, 2, 38.4f}, 0.4f, {0, 0, -1}, hit, 1));
  EXPECT_FALSE(physics().SphereCast({0, 2, 38.4f}, 0.4f, {1, 0, 0}, hit, 1));
  // Pushed out of the terrain, a capsule rests in contact: moving down into
  // it is blocked (almost) at once, moving up is free.
  float ground =
      app->activeScene().Find("Terrain")->GetComponent<TerrainCollider>()->SampleHeight(2.5f, 3.5f);
  Vec3 a{2.5f, ground + 0.2f, 3.5f}, b{2.5f, ground + 1.2f, 3.5f};
  Vec3 out = physics().ComputePenetration(a, b, 0.4f);
  ASSERT_GT(out.y, 0.1f);
  a += out;
  b += out;
  ASSERT_TRUE(physics().CapsuleCast(a, b, 0.4f, {0, -1, 0}, hit, 1));
  EXPECT_LT(hit.distance, 0.02f);  // the push-out's per-axis rounding at most
  EXPECT_EQ(hit.node->name(), "Terrain");
  EXPECT_FALSE(physics().CapsuleCast(a, b, 0.4f, {0, 1, 0}, hit, 1));
}

}  // namespace
}  // namespace isl::test
