// Damage outside the zone, the zone displays and the countdown texts.
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "player/PlayerHealthManager.hpp"
#include "support/TestApp.hpp"
#include "zone/CurrentSafeZoneVisualizer.hpp"
#include "zone/LookAtCamera.hpp"
#include "zone/NextSafeZoneVisualizer.hpp"
#include "zone/SafeZoneMapMarker.hpp"
#include "zone/ShowZoneTime.hpp"
#include "zone/SimpleHealth.hpp"
#include "zone/Zone.hpp"

using namespace isl;

namespace {

/// A zone with a schedule of its own (quick steps when asked) and a player
/// carrying the health holder and the zone damage.
class ZoneDamageTest : public test::AppFixture {
 protected:
  // Loads a scene whose circles all sit at the origin, each 10 smaller than the one before: with
  // the defaults, radii 100, 90, 80, 70, 60 and 50. At least two steps are needed, because circle
  // 1 is read for the next zone. A long delay such as 1000 keeps the zone waiting at step 0 with
  // its first circle for the whole test.
  void Build(float delay, float shrink, int steps = 6, float radius = 100) {
    LoadScene([=, this](Scene& s) {
      SceneNode& z = s.CreateNode("Zone");
      zone = &z.AddComponent<Zone>();
      zone->StepsToEnd = steps;
      // The zone has no marker circles to build a schedule from, so it must keep the one written
      // here.
      zone->ResetupZoneCirclesOnStart = false;
      for (int i = 0; i < steps; ++i)
        zone->ZoneCircles.push_back({{{0, 0, 0}, radius - 10.0f * i}, delay, shrink});
      // With no set-up from markers, the current and next circles have to be filled in by hand to
      // match the schedule.
      zone->CurrentSafeZone = zone->ZoneCircles[0].PositionAndRadius;
      zone->NextSafeZone = zone->ZoneCircles[1].PositionAndRadius;
      player = &s.CreateNode("Player");
      health = &player->AddComponent<PlayerHealthManager>();
      damage = &player->AddComponent<SimpleHealth>();
      // This is the zone node in the scene itself, not a separate template; a later test checks
      // that the very same node is kept.
      damage->zonePrefab = &z;
      SceneNode& label = s.CreateNode("HealthLabel");
      damage->HealthText = &label.AddComponent<Text>();
    });
  }
  // These point into the loaded scene, which owns the objects. They stay null in tests that load a
  // scene without calling Build.
  Zone* zone = nullptr;
  SceneNode* player = nullptr;
  PlayerHealthManager* health = nullptr;
  SimpleHealth* damage = nullptr;
};

}  // namespace

TEST_F(ZoneDamageTest, TheRimCountsAsInsideAndHeightIsIgnored) {
  Build(1000, 1);
  Step();
  // The diagonal cases bracket the rim at radius 100: 70.72 on both axes is about 100.01 from the
  // centre, 70.7 about 99.98. The latter stays inside even at height 400, since only x and z
  // count.
  struct Case {
    Vec3 at;
    bool outside;
  } cases[] = {{{100, 0, 0}, false},        {{0, 50, -100}, false},
               {{100.01f, 0, 0}, true},     {{0, -30, 100.01f}, true},
               {{70.72f, 0, 70.72f}, true}, {{70.7f, 400, 70.7f}, false}};
  for (const Case& c : cases) EXPECT_EQ(SimpleHealth::IsOutside(*zone, c.at), c.outside) << c.at.x;
  player->set_position({100, 0, 0});
  Step(30);
  EXPECT_EQ(health->Health, 100);
  player->set_position({100.01f, 500, 0});
  // A single frame outside is enough for the first tick; there is no initial one-second wait.
  Step();
  EXPECT_EQ(health->Health, 99);
}

TEST_F(ZoneDamageTest, FourTicksOfOneInThreeAndAHalfSecondsAtStepZeroAndTheyStopInside) {
  Build(1000, 1);
  Step();
  player->set_position({150, 0, 0});
  // At 60 frames a second the ticks fall at about 0, 1, 2 and 3 s, so four points are gone: 100 -
  // 4 = 96.
  Step(210);  // 3.5 s
  EXPECT_EQ(health->Health, 96);
  player->set_position({0, 0, 0});
  Step(120);
  EXPECT_EQ(health->Health, 96);
  // The zone damage's own number is not touched by the ticks.
  EXPECT_EQ(damage->Health, 100);
  EXPECT_EQ(damage->HealthText->text, "Health: <color=green>100</color>");
}

TEST_F(ZoneDamageTest, AfterTheLastShrinkEachTickDealsSix) {
  Build(0.05f, 0.05f);
  // The player waits at the origin, inside every circle, so no damage is taken before the schedule
  // finishes. With six steps the last CurStep is 5.
  ASSERT_TRUE(StepUntil([&] { return zone->CurStep() == 5; }, 600));
  player->set_position({500, 0, 0});
  Step();
  // A tick deals CurStep + 1 points, here 6, and the first lands at once.
  EXPECT_EQ(health->Health, 94);
  // Slightly more than 60 frames, so exactly one further tick falls due.
  Step(62);
  EXPECT_EQ(health->Health, 88);
}

TEST_F(ZoneDamageTest, ArmourTakesTheZoneDamageFirstAndTheZoneCanKill) {
  Build(1000, 1);
  Step();
  health->ExtraHelth = 2;
  player->set_position({150, 0, 0});
  Step();
  // The one-point tick comes out of ExtraHelth (2 to 1) and leaves Health alone.
  EXPECT_EQ(health->ExtraHelth, 1);
  EXPECT_EQ(health->Health, 100);
  health->Health = 0.5f;
  health->ExtraHelth = 0;
  // Long enough for the next one-point tick, which exceeds the half point left now that no armour
  // remains.
  Step(61);
  EXPECT_TRUE(health->KILLED());
}

TEST_F(ZoneDamageTest, TheZoneObjectIsKeptAcrossSceneLoads) {
  Build(1000, 1);
  Step();
  SceneNode* z = app->Find("Zone");
  ASSERT_TRUE(z);
  EXPECT_EQ(damage->temp.size(), 1u);
  EXPECT_EQ(damage->temp[0].get(), z);
  EXPECT_EQ(z->tag(), "zoneTT");
  EXPECT_EQ(&z->scene(), &app->persistentScene());
  EXPECT_EQ(SimpleHealth::Instance(*app), damage);
}

TEST_F(ZoneDamageTest, DoDamageColoursTheLabelByWhatIsLeftAndRemovesItsObjectAtZero) {
  Build(1000, 1);
  Step();
  // Seven calls take 31 down to 24, which shows red; 26 further down shows green, so the colour
  // changes between those two values.
  damage->Health = 30 + 1;  // CurStep 0: 1 point a call
  for (int i = 0; i < 7; ++i) damage->DoDamage();
  EXPECT_EQ(damage->Health, 24);
  EXPECT_EQ(damage->HealthText->text, "Health: <color=red>24</color>");
  damage->Health = 27;
  damage->DoDamage();
  EXPECT_EQ(damage->HealthText->text, "Health: <color=green>26</color>");
  damage->Health = 1;
  // The raw player pointer would dangle after the removal, whereas a Ref turns false once its node
  // is gone. The Step lets the removal take effect.
  Ref<SceneNode> carrier(player);
  damage->DoDamage();
  Step();
  EXPECT_FALSE(carrier);
}

TEST_F(ZoneDamageTest, VisualizersFollowTheCurrentCircle) {
  // The first circle has radius 50 and the second 40, so the expected sizes tell which one is
  // shown: the wall scales to 3 x 50 = 150 and the rim to 2 x 50 = 100, both from the current
  // circle.
  Build(1000, 1, 6, 50);
  SceneNode& a = app->activeScene().CreateNode("Wall");
  auto& current = a.AddComponent<CurrentSafeZoneVisualizer>();
  SceneNode& b = app->activeScene().CreateNode("Rim");
  auto& next = b.AddComponent<NextSafeZoneVisualizer>();
  Step();
  zone->CurrentSafeZone.Position = {12, 3, -7};
  // Called directly with the zone's timer, so the moved centre is picked up without running
  // another frame.
  current.UpdateZone(zone->timer());
  next.UpdateZone(zone->timer());
  EXPECT_EQ(a.localScale().x, 150);
  EXPECT_EQ(a.localScale().y, 150);
  EXPECT_EQ(b.localScale().z, 100);
  EXPECT_EQ(a.position().x, 12);
  EXPECT_EQ(b.position().z, -7);
}

// The seconds are rounded to the nearest whole number: 19.6 gives 20, 0.4 gives 0 and the half in
// 62.5 goes up to 63. A timer just past its end shows 0, with no minus sign.
TEST_F(ZoneDamageTest, CountdownTexts) {
  struct Case {
    float left;
    const char* waiting;
    const char* shrinking;
  } cases[] = {
      {19.6f, "ZONE SHRINKS IN: \n<b><color=red>20</color></b>",
       "<color=red>ZONE SHRINKING: \n <b>20</b></color>"},
      {0.4f, "ZONE SHRINKS IN: \n<b><color=red>0</color></b>",
       "<color=red>ZONE SHRINKING: \n <b>0</b></color>"},
      {-0.01f, "ZONE SHRINKS IN: \n<b><color=red>0</color></b>",
       "<color=red>ZONE SHRINKING: \n <b>0</b></color>"},
      {62.5f, "ZONE SHRINKS IN: \n<b><color=red>63</color></b>",
       "<color=red>ZONE SHRINKING: \n <b>63</b></color>"},
  };
  LoadScene([](Scene& s) { s.CreateNode("Label").AddComponent<Text>(); });
  auto& show = app->Find("Label")->AddComponent<ShowZoneTime>();
  show.TimeText = app->Find("Label")->GetComponent<Text>();
  for (const Case& c : cases) {
    // The timer stands at 100 and ends at 100 + left, so the text has to come from the difference
    // and not from either time alone.
    Timer t(100, 100 + c.left);
    show.ShowWaitingTime(t);
    EXPECT_EQ(show.TimeText->text, c.waiting) << c.left;
    show.ShowShrinkingTime(t);
    EXPECT_EQ(show.TimeText->text, c.shrinking) << c.left;
  }
  show.EndOfLastStep(Timer(0, 0));
  EXPECT_EQ(show.TimeText->text, "");
}

TEST_F(ZoneDamageTest, LookAtCameraTurnsItsFrontToTheCameraOnce) {
  LoadScene([](Scene& s) {
    SceneNode& cam = s.CreateNode("Cam");
    cam.SetPositionAndRotation({0, 10, -10}, Quat::Euler(30, 20, 0));
    s.CreateNode("Sign").AddComponent<LookAtCamera>().Camera = &cam;
  });
  Step();
  SceneNode* sign = app->Find("Sign");
  SceneNode* cam = app->Find("Cam");
  // A dot product of 1 between unit vectors means the sign faces exactly against the camera's view
  // direction.
  EXPECT_NEAR(Dot(sign->forward(), -cam->forward()), 1, 1e-4f);
  cam->set_rotation(Quat::Euler(0, 90, 0));
  Step();
  // The camera has turned but the sign has not followed, so the two no longer line up.
  EXPECT_LT(Dot(sign->forward(), -cam->forward()), 0.99f);
}

TEST_F(ZoneDamageTest, TheTraceCarriesBothCirclesAndTheCountdown) {
  Build(20, 10);
  // One second of the 20 s wait passes, leaving about 19; the circles are still 100 and 90.
  Step(60);
  nlohmann::json line;
  zone->WriteTrace(line);
  const auto& z = line["zone"];
  EXPECT_EQ(z["r"], 100);
  EXPECT_EQ(z["nr"], 90);
  EXPECT_EQ(z["step"], 0);
  EXPECT_EQ(z["shrinking"], false);
  EXPECT_NEAR(z["left"].get<float>(), 19, 0.05f);
  for (const char* k : {"cx", "cz", "ncx", "ncz"}) EXPECT_TRUE(z.contains(k)) << k;
}

TEST_F(ZoneDamageTest, TheMapRingSitsOnTheNextCircle) {
  Build(1000, 1);
  SceneNode& map = app->activeScene().CreateNode("Map");
  auto& rect = map.AddComponent<RectTransform>();
  rect.sizeDelta = {620, 620};
  SceneNode& ring = app->activeScene().CreateNode("Ring", &map);
  ring.AddComponent<RectTransform>();
  auto& marker = ring.AddComponent<SafeZoneMapMarker>();
  marker.mapImage = &rect;
  // The map is 620 wide and covers 2 x 500 world units, so one world unit is 0.62 on the map. A
  // circle at (250, -100) with radius 100 then lands at (155, -62) with a width of 200 x 0.62 =
  // 124.
  marker.halfSize = 500;
  Step();
  zone->NextSafeZone = {{250, 0, -100}, 100};
  Step();
  RectTransform* r = ring.GetComponent<RectTransform>();
  EXPECT_NEAR(r->anchoredPosition.x, 155, 0.01f);
  EXPECT_NEAR(r->anchoredPosition.y, -62, 0.01f);
  EXPECT_NEAR(r->sizeDelta.x, 124, 0.01f);
  // Around a moving centre (a minimap following the player).
  SceneNode& cam = app->activeScene().CreateNode("MapCamera");
  // Positions are now taken relative to this node: (250 - 200) x 0.62 = 31 across and 0 upwards.
  // Its height of 80 has no effect.
  cam.set_position({200, 80, -100});
  marker.mapCentre = &cam;
  Step();
  EXPECT_NEAR(r->anchoredPosition.x, 31, 0.01f);
  EXPECT_NEAR(r->anchoredPosition.y, 0, 0.01f);
}

TEST_F(ZoneDamageTest, DisplaysFollowTheZoneThatReplacesTheirs) {
  Build(1000, 1, 6, 50);
  Scene& s = app->activeScene();
  SceneNode& map = s.CreateNode("Map");
  auto& rect = map.AddComponent<RectTransform>();
  rect.sizeDelta = {1000, 1000};
  SceneNode& ring = s.CreateNode("Ring", &map);
  auto& ringRect = ring.AddComponent<RectTransform>();
  auto& marker = ring.AddComponent<SafeZoneMapMarker>();
  marker.mapImage = &rect;
  // Makes the ring show the current circle rather than the next one. Radius 50 gives a width of
  // 100 here, so one world unit is one map unit.
  marker.next = false;
  auto& wall = s.CreateNode("Wall").AddComponent<CurrentSafeZoneVisualizer>();
  Step();
  wall.UpdateZone(zone->timer());
  EXPECT_EQ(wall.node().localScale().x, 150);
  EXPECT_NEAR(ringRect.sizeDelta.x, 100, 0.01f);
  // A zone that stands by while the first one runs, then takes over.
  auto make = [&](const char* name, Vec3 at, float radius) {
    SceneNode& n = s.CreateNode(name);
    Zone& z = n.AddComponent<Zone>();
    z.ResetupZoneCirclesOnStart = false;
    // The standby zones never run a schedule, so their circles stay exactly as set here.
    z.StartupTheZoneOnStart = false;
    z.CurrentSafeZone = {at, radius};
    z.NextSafeZone = {at, radius};
    return &z;
  };
  Zone* second = make("Second Zone", {40, 0, 0}, 20);
  Zone* third = make("Third Zone", {-40, 0, 0}, 10);
  // Leaves the second zone as the only active candidate when the first one goes.
  third->node().SetActive(false);
  Step();
  EXPECT_NEAR(ringRect.sizeDelta.x, 100, 0.01f);  // still the first
  app->Destroy(zone->node());
  // The displays now take the second zone's values: centre 40, wall 3 x 20 = 60 and ring 2 x 20 =
  // 40.
  Step(2);
  wall.UpdateZone(second->timer());
  EXPECT_EQ(wall.node().position().x, 40);
  EXPECT_EQ(wall.node().localScale().x, 60);
  EXPECT_NEAR(ringRect.anchoredPosition.x, 40, 0.01f);
  EXPECT_NEAR(ringRect.sizeDelta.x, 40, 0.01f);
  // Deactivated, it gives way to the next active one.
  third->node().SetActive(true);
  // The third zone is already active at this point, so the displays have one to move to; its
  // radius 10 makes the ring 20 wide.
  second->node().SetActive(false);
  Step();
  wall.UpdateZone(third->timer());
  EXPECT_EQ(wall.node().position().x, -40);
  EXPECT_NEAR(ringRect.sizeDelta.x, 20, 0.01f);
}
