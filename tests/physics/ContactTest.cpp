// Collision and trigger callbacks: enter, stay and exit after the step, to
// both nodes, and exits when a collider is disabled or destroyed.
#include <gtest/gtest.h>

#include "physics/PhysicsTestScene.hpp"
#include "support/TestApp.hpp"

namespace isl::test {
namespace {

// The tests load a small scene, advance it by fixed steps and compare what the behaviours on its
// nodes were told. Most use ContactRecorder, which logs enters and exits as strings naming the
// other collider's node and only counts stays, so event lists can be compared whole while stays
// need a lower bound.
class ContactTest : public AppFixture {
 protected:
  // Adding 0.5 rounds to the nearest step, so a product just under a whole number does not lose
  // one: 0.3 s gives 15 steps of 0.02 s.
  void StepSeconds(float s) { Step(static_cast<int>(s * 50 + 0.5f), 0.02f); }
};

// Plain pointers into the loaded scene; they own nothing, so a test that destroys a node must
// check before using them again.
struct TriggerScene {
  ContactRecorder* zone = nullptr;
  ContactRecorder* ball = nullptr;
  RigidBody* body = nullptr;
  Collider* zoneCollider = nullptr;
};

// The zone spans x = -1 to 1 and the ball has radius 0.25, so they overlap while the ball's centre
// is within 1.25 of the origin. Only the ball has a body, and without gravity it stays at y = 0.
TriggerScene BuildTriggerScene(Scene& s) {
  TriggerScene t;
  SceneNode& z = s.CreateNode("Zone");
  z.set_position({0, 0, 0});
  t.zoneCollider = &z.AddComponent<BoxCollider>(Vec3{2, 2, 2});
  t.zoneCollider->set_isTrigger(true);
  t.zone = &z.AddComponent<ContactRecorder>();
  SceneNode& b = s.CreateNode("Ball");
  b.set_position({-5, 0, 0});
  b.AddComponent<SphereCollider>(0.25f);
  t.body = &b.AddComponent<RigidBody>();
  t.body->set_useGravity(false);
  t.ball = &b.AddComponent<ContactRecorder>();
  return t;
}

TEST_F(ContactTest, TriggerEnterAndExitAsABodyPassesThrough) {
  TriggerScene t;
  LoadScene([&](Scene& s) { t = BuildTriggerScene(s); });
  t.body->set_velocity({5, 0, 0});
  // Passes x = -1.25 .. 1.25 between 0.75 s and 1.25 s.
  StepSeconds(0.6f);
  // After 0.6 s the ball is at x = -2, still outside. The later checks fall at x = -0.5, inside,
  // and x = 2.5, past the far side.
  EXPECT_TRUE(t.zone->events.empty());
  StepSeconds(0.3f);
  EXPECT_EQ(t.zone->events, (std::vector<std::string>{"TriggerEnter:Ball"}));
  EXPECT_EQ(t.ball->events, (std::vector<std::string>{"TriggerEnter:Zone"}));
  EXPECT_GT(t.zone->stays, 0);
  StepSeconds(0.6f);
  EXPECT_EQ(t.zone->events, (std::vector<std::string>{"TriggerEnter:Ball", "TriggerExit:Ball"}));
  EXPECT_EQ(t.ball->events, (std::vector<std::string>{"TriggerEnter:Zone", "TriggerExit:Zone"}));
  // The body passed unhindered.
  EXPECT_NEAR(t.body->velocity().x, 5.0f, 1e-4f);
}

TEST_F(ContactTest, DestroyingOrDisablingAColliderEndsItsContacts) {
  struct Case {
    const char* name;
    std::function<void(TriggerScene&, Application&)> end;
    bool zoneHearsExit;  // the zone's own behaviour still runs
  } cases[] = {
      {"destroy the ball", [](TriggerScene& t, Application& a) { a.Destroy(t.ball->node()); },
       true},
      {"destroy the ball's collider",
       [](TriggerScene& t, Application& a) { a.Destroy(*t.ball->node().GetComponent<Collider>()); },
       true},
      {"disable the zone's collider",
       [](TriggerScene& t, Application&) { t.zoneCollider->set_enabled(false); }, true},
      {"destroy the zone", [](TriggerScene& t, Application& a) { a.Destroy(t.zone->node()); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TriggerScene t;
    LoadScene([&](Scene& s) { t = BuildTriggerScene(s); });
    // Put at the zone's centre with no velocity or gravity, the ball stays inside, so any exit
    // comes from the case's own change.
    t.body->node().set_position({0, 0, 0});
    StepSeconds(0.1f);
    ASSERT_EQ(t.zone->Count("TriggerEnter:Ball"), 1);
    ContactRecorder* ball = t.ball;
    ContactRecorder* zone = t.zone;
    // The change may destroy either recorder, so these are tested before the raw pointers are used
    // in the checks that do not depend on zoneHearsExit.
    Ref<ContactRecorder> ballAlive(ball), zoneAlive(zone);
    c.end(t, *app);
    Step(1, 0.02f);
    if (c.zoneHearsExit) {
      EXPECT_EQ(zone->Count("TriggerExit:Ball"), 1);
    }
    // When the zone is destroyed the ball must still hear "TriggerExit:Zone", so the collider
    // passed to the callback must still lead to its node's name.
    if (ballAlive && ball->node().activeInHierarchy()) {
      EXPECT_EQ(ball->Count("TriggerExit:Zone"), 1);
    }
    // Nothing more afterwards, and no second exit.
    StepSeconds(0.2f);
    if (zoneAlive) {
      EXPECT_LE(zone->Count("TriggerExit:Ball"), 1);
      // Where the ball was not destroyed it still sits in the zone, so a contact wrongly found
      // again would show as a second enter.
      EXPECT_EQ(zone->Count("TriggerEnter:Ball"), 1);
    }
  }
}

TEST_F(ContactTest, CollisionEnterStayExitReachBothNodes) {
  ContactRecorder* ground = nullptr;
  ContactRecorder* crate = nullptr;
  RigidBody* body = nullptr;
  LoadScene([&](Scene& s) {
    ground = &AddGround(s).AddComponent<ContactRecorder>();
    // The collider on a child node: the body's node hears it too.
    SceneNode& c = s.CreateNode("Crate");
    c.set_position({0, 3, 0});
    body = &c.AddComponent<RigidBody>();
    crate = &c.AddComponent<ContactRecorder>();
    SceneNode& shell = s.CreateNode("Shell", &c);
    shell.AddComponent<BoxCollider>(Vec3{1, 1, 1});
  });
  // The shell's underside starts at y = 2.5 and needs about 0.71 s to reach the ground: still
  // falling at 0.5 s, landed by 1 s.
  StepSeconds(0.5f);
  EXPECT_TRUE(crate->events.empty());
  StepSeconds(0.5f);
  ASSERT_EQ(crate->events, (std::vector<std::string>{"CollisionEnter:Ground"}));
  // The name is that of the node holding the other collider, so the ground hears "Shell" although
  // the body is on "Crate".
  ASSERT_EQ(ground->events, (std::vector<std::string>{"CollisionEnter:Shell"}));
  // This refers into the recorder's vector, which another enter could reallocate, so it is read
  // before the next step.
  const Collision& hit = crate->collisions[0];
  // rigidbody is the other side's body: null for the crate, since the ground has none, and the
  // crate's body for the ground.
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_EQ(hit.thisCollider->node().name(), "Shell");
  ASSERT_FALSE(hit.contacts.empty());
  EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 0.01f) << "normal points towards the crate";
  EXPECT_LT(hit.relativeVelocity.y, -3.0f) << "it was falling onto the ground";
  EXPECT_EQ(ground->collisions[0].rigidbody, body);
  EXPECT_NEAR(ground->collisions[0].contacts[0].normal.y, -1.0f, 0.01f);
  // Resting: stays every step, no new enters, even once asleep.
  int stays = crate->stays;
  StepSeconds(3);
  // Three seconds are 150 steps, so the bound leaves room for some without a stay.
  EXPECT_GT(crate->stays, stays + 100);
  EXPECT_EQ(crate->events.size(), 1u);
  // Lifted away: exit on both sides.
  body->node().set_position({0, 10, 0});
  StepSeconds(0.1f);
  EXPECT_EQ(crate->Count("CollisionExit:Ground"), 1);
  EXPECT_EQ(ground->Count("CollisionExit:Shell"), 1);
}

// Crates asleep on the ground, then one change around them: the contacts of
// the crates it does not concern go on as they were (stays, no new enters
// or exits); the one it concerns ends once and begins once.
TEST_F(ContactTest, SleepingContactsSurviveChangesAroundThem) {
  struct Case {
    const char* name;
    std::function<void(BoxCollider& ground, RigidBody& crate)> change;
    std::function<void(RigidBody& crate)> after;  // a step later
    std::vector<std::string> groundEvents;        // what the ground hears from then on
  } cases[] = {
      {"the ground is rebuilt under them",
       [](BoxCollider& g, RigidBody&) {
         // AddGround uses this same size, so the top stays at y = 0 and the crates have no reason
         // to move.
         g.set_size({100, 1, 100});
       },
       nullptr,
       {}},
      {"a crate is lifted and falls back",
       [](BoxCollider&, RigidBody& c) {
         c.node().set_position({0, 2, 0});
       },
       nullptr,
       {"CollisionExit:Crate0", "CollisionEnter:Crate0"}},
      {"a crate is switched off and on",
       [](BoxCollider&, RigidBody& c) { c.node().SetActive(false); },
       [](RigidBody& c) { c.node().SetActive(true); },
       {"CollisionExit:Crate0", "CollisionEnter:Crate0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoxCollider* ground = nullptr;
    ContactRecorder* groundHears = nullptr;
    std::vector<RigidBody*> crates;
    std::vector<ContactRecorder*> heard;
    LoadScene([&](Scene& s) {
      SceneNode& g = AddGround(s);
      ground = g.GetComponent<BoxCollider>();
      groundHears = &g.AddComponent<ContactRecorder>();
      crates.clear();
      heard.clear();
      for (int i = 0; i < 3; ++i) {
        SceneNode& n = s.CreateNode("Crate" + std::to_string(i));
        // The crates start 0.05 above the ground and 2 units apart, so they land gently and never
        // touch each other.
        n.set_position({i * 3.0f, 0.55f, 0});
        n.AddComponent<BoxCollider>(Vec3{1, 1, 1});
        crates.push_back(&n.AddComponent<RigidBody>());
        heard.push_back(&n.AddComponent<ContactRecorder>());
      }
    });
    StepSeconds(4);  // settled and asleep
    for (ContactRecorder* r : heard) {
      ASSERT_EQ(r->events, (std::vector<std::string>{"CollisionEnter:Ground"}));
      r->events.clear();
    }
    ASSERT_EQ(groundHears->events.size(), 3u);
    groundHears->events.clear();
    std::vector<int> stays;
    for (ContactRecorder* r : heard) stays.push_back(r->stays);
    c.change(*ground, *crates[0]);
    Step(1, 0.02f);
    // The crate spends one step switched off, so its contact ends before it can begin again.
    if (c.after) c.after(*crates[0]);
    StepSeconds(2);
    EXPECT_EQ(groundHears->events, c.groundEvents);
    for (size_t i = 1; i < heard.size(); ++i) {
      EXPECT_TRUE(heard[i]->events.empty()) << "crate " << i;
      // One step plus 2 s makes 101 steps, so at most one may pass without a stay.
      EXPECT_GE(heard[i]->stays, stays[i] + 100) << "crate " << i;
    }
  }
}

// A behaviour that deactivates the other node as soon as it is touched: the
// callback runs after the step, so changing the world there is safe.
class Deactivator : public Behaviour {
 public:
  int exits = 0;
  // All three coins enter in the same step, so each call ends a contact while other enters may
  // still be waiting for delivery.
  void OnTriggerEnter(Collider& c) override { c.node().SetActive(false); }
  void OnTriggerExit(Collider&) override { ++exits; }
};

TEST_F(ContactTest, CallbacksMayChangeTheWorld) {
  Deactivator* zone = nullptr;
  RigidBody* body = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& z = s.CreateNode("Zone");
    z.AddComponent<SphereCollider>(2.0f).set_isTrigger(true);
    zone = &z.AddComponent<Deactivator>();
    for (int i = 0; i < 3; ++i) {
      SceneNode& b = s.CreateNode("Coin" + std::to_string(i));
      // Centres at x = -0.5, 0 and 0.5 lie well inside the zone, and radius 0.2 keeps the coins
      // from touching each other.
      b.set_position({i * 0.5f - 0.5f, 0, 0});
      b.AddComponent<SphereCollider>(0.2f);
      body = &b.AddComponent<RigidBody>();
      body->set_useGravity(false);
    }
  });
  Step(1, 0.02f);
  EXPECT_FALSE(body->node().activeInHierarchy());
  // Enter and the exit it causes must both arrive within this single step; the five further steps
  // must add none.
  EXPECT_EQ(zone->exits, 3);
  Step(5, 0.02f);
  EXPECT_EQ(zone->exits, 3);
}

}  // namespace
}  // namespace isl::test
