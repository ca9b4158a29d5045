// A trigger lying still against static geometry (a weapon's pick-up sphere on
// the ground, next to a rock): its overlaps hold while nothing moves, change
// as soon as either side is moved, and characters walking through it are
// heard as before.
#include <gtest/gtest.h>

#include <map>

#include "physics/PhysicsTestScene.hpp"
#include "support/TestApp.hpp"

namespace isl::test {
namespace {

/// Also counts trigger stays by the other node's name.
class TriggerHears : public ContactRecorder {
 public:
  std::map<std::string, int> triggerStays;
  void OnTriggerStay(Collider& c) override { ++triggerStays[c.node().name()]; }
  /// The trigger enters and exits heard (a landing body's bounces aside).
  std::vector<std::string> triggers() const {
    std::vector<std::string> out;
    for (const std::string& e : events)
      if (e.rfind("Trigger", 0) == 0) out.push_back(e);
    return out;
  }
};

struct Pickup {
  TriggerHears* weapon = nullptr;
  TriggerHears* ground = nullptr;
  TriggerHears* rock = nullptr;
  RigidBody* weaponBody = nullptr;
};

// The weapon: a small dynamic box with a 2 m trigger sphere, dropped on the
// ground. The rock: a static box whose bounds overlap the sphere's but whose
// nearest corner is 2.35 m from its centre, so Bullet tests the pair while
// the shapes stay apart.
constexpr Vec3 kRockApart{2.0f, 1.6f, 2.0f};
constexpr Vec3 kRockTouching{1.6f, 1.2f, 1.6f};  // corner 1.67 m from the centre

Pickup BuildPickup(Scene& s) {
  Pickup p;
  SceneNode& g = AddGround(s);
  p.ground = &g.AddComponent<TriggerHears>();
  SceneNode& r = s.CreateNode("Rock");
  r.set_position(kRockApart);
  r.AddComponent<BoxCollider>(Vec3{1, 1, 1});
  p.rock = &r.AddComponent<TriggerHears>();
  SceneNode& w = s.CreateNode("Weapon");
  w.set_position({0, 0.3f, 0});
  w.AddComponent<BoxCollider>(Vec3{0.8f, 0.2f, 0.2f});
  w.AddComponent<SphereCollider>(2.0f).set_isTrigger(true);
  p.weaponBody = &w.AddComponent<RigidBody>();
  p.weapon = &w.AddComponent<TriggerHears>();
  return p;
}

class TriggerRestTest : public AppFixture {
 protected:
  void StepSeconds(float s) { Step(static_cast<int>(s * 50 + 0.5f), 0.02f); }

  // Loads the scene and lets the weapon land and fall asleep.
  Pickup Settle() {
    Pickup p;
    LoadScene([&](Scene& s) { p = BuildPickup(s); });
    StepSeconds(4);
    return p;
  }
};

using Events = std::vector<std::string>;

TEST_F(TriggerRestTest, ARestingTriggerHearsStaticGeometryOnceAndKeepsIt) {
  Pickup p = Settle();
  ASSERT_TRUE(p.weaponBody->IsSleeping());
  EXPECT_EQ(p.weapon->triggers(), (Events{"TriggerEnter:Ground"}));
  EXPECT_EQ(p.ground->triggers(), (Events{"TriggerEnter:Weapon"}));
  EXPECT_TRUE(p.rock->events.empty());
  p.weapon->events.clear();
  p.ground->events.clear();
  int stays = p.weapon->triggerStays["Ground"];
  int groundStays = p.ground->triggerStays["Weapon"];
  StepSeconds(2);
  // Still overlapping every step, never re-entered, never left.
  EXPECT_TRUE(p.weapon->events.empty());
  EXPECT_TRUE(p.ground->events.empty());
  EXPECT_TRUE(p.rock->events.empty());
  EXPECT_EQ(p.weapon->triggerStays["Ground"], stays + 100);
  EXPECT_EQ(p.ground->triggerStays["Weapon"], groundStays + 100);
  EXPECT_EQ(p.weapon->triggerStays.count("Rock"), 0u);
}

// Either side moved a little (their pair stays in the broadphase): the
// overlap is tested again at once, and the side not moved still hears it.
TEST_F(TriggerRestTest, MovingEitherSideIsTestedAgain) {
  struct Case {
    const char* name;
    std::function<void(Pickup&)> intoReach, outOfReach;
  } cases[] = {
      {"the rock is moved", [](Pickup& p) { p.rock->node().set_position(kRockTouching); },
       [](Pickup& p) { p.rock->node().set_position(kRockApart); }},
      {"the weapon is moved",
       [](Pickup& p) {
         p.weapon->node().set_position(p.weapon->node().position() + Vec3{0.5f, 0, 0.5f});
       },
       [](Pickup& p) {
         p.weapon->node().set_position(p.weapon->node().position() - Vec3{0.5f, 0, 0.5f});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pickup p = Settle();
    p.weapon->events.clear();
    p.ground->events.clear();
    c.intoReach(p);
    Step(1, 0.02f);
    EXPECT_EQ(p.weapon->triggers(), (Events{"TriggerEnter:Rock"}));
    EXPECT_EQ(p.rock->events, (Events{"TriggerEnter:Weapon"}));
    StepSeconds(3);  // asleep again, still in reach
    EXPECT_EQ(p.rock->events, (Events{"TriggerEnter:Weapon"}));
    EXPECT_GE(p.rock->triggerStays["Weapon"], 140);
    c.outOfReach(p);
    Step(1, 0.02f);
    EXPECT_EQ(p.weapon->triggers(), (Events{"TriggerEnter:Rock", "TriggerExit:Rock"}));
    EXPECT_EQ(p.rock->events, (Events{"TriggerEnter:Weapon", "TriggerExit:Weapon"}));
    int stays = p.rock->triggerStays["Weapon"];
    StepSeconds(1);
    EXPECT_EQ(p.rock->triggerStays["Weapon"], stays);
    // The ground was under the sphere throughout.
    EXPECT_TRUE(p.ground->triggers().empty());
  }
}

// A character walking past the lying weapon, 1 m to its side: into the
// sphere and out again, whether it is a dynamic body driven by velocity (the
// player) or a kinematic one moved to each point (a bot).
TEST_F(TriggerRestTest, ACharacterWalkingThroughARestingTriggerEntersAndLeaves) {
  for (bool kinematic : {false, true}) {
    SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
    Pickup p;
    RigidBody* walker = nullptr;
    TriggerHears* walkerHears = nullptr;
    LoadScene([&](Scene& s) {
      p = BuildPickup(s);
      SceneNode& c = s.CreateNode("Character");
      c.set_position({-6, 0.02f, -1});
      c.AddComponent<CapsuleCollider>(0.35f, 1.8f, Vec3{0, 0.9f, 0});
      walker = &c.AddComponent<RigidBody>();
      walker->set_mass(70);
      walker->set_freezeRotation(true);
      walker->set_isKinematic(kinematic);
      walkerHears = &c.AddComponent<TriggerHears>();
    });
    StepSeconds(4);
    ASSERT_TRUE(p.weaponBody->IsSleeping());
    p.weapon->events.clear();
    // 12 m at 3 m/s: in reach between about x = -2.1 and 2.1.
    for (int i = 1; i <= 200; ++i) {
      if (kinematic) {
        walker->MovePosition({-6 + 0.06f * i, 0.02f, -1});
      } else {
        Vec3 v = walker->velocity();
        walker->set_velocity({3, v.y, 0});
      }
      Step(1, 0.02f);
      float x = walker->node().position().x;
      if (x < -2.4f) {
        EXPECT_EQ(p.weapon->Count("TriggerEnter:Character"), 0) << x;
      }
      if (x > -1.8f && x < 1.8f) {
        EXPECT_EQ(p.weapon->triggers(), (Events{"TriggerEnter:Character"})) << x;
      }
    }
    EXPECT_GT(walker->node().position().x, 5.0f);
    EXPECT_EQ(p.weapon->triggers(), (Events{"TriggerEnter:Character", "TriggerExit:Character"}));
    EXPECT_EQ(walkerHears->triggers(), (Events{"TriggerEnter:Weapon", "TriggerExit:Weapon"}));
  }
}

}  // namespace
}  // namespace isl::test
