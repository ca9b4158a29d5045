// The player's drop: the countdown and its one automatic jump, the parachute
// button's conditions, the automatic opening band, the landing hand-over and
// the plane's removal near its end point.
#include <gtest/gtest.h>

#include "plane/PlaneJumpSystem.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/input/RawInput.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshFactory.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/ui/Text.hpp"
#include "player/ThirdPersonOrbitCam.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

struct DropOptions {
  float planeHeight = 300;
  float routeLength = 2000;  // to the end point, along +z
  float planeSpeed = 35;
  bool withBody = true;  // without one the player stays where it is put
  float autoJumpTime = 12;
};

class PlaneJumpSystemTest : public test::AppFixture {
 protected:
  // Holds a control for one frame, then lets it go for one.
  void Tap(ScriptedInput& keys, const char* control) {
    keys.SetHeld(control, true);
    Step();
    keys.SetHeld(control, false);
    Step();
  }
  void Build(const DropOptions& o = {}) {
    LoadScene([&, o](Scene& s) {
      SceneNode& ground = s.CreateNode("Ground");
      ground.set_position({0, -0.5f, 0});
      ground.AddComponent<BoxCollider>(Vec3{4000, 1, 4000});
      plane = &s.CreateNode("Plane");
      plane->set_position({0, o.planeHeight, 0});
      s.CreateNode("Model", plane).AddComponent<MeshRenderer>(MakeBox({2, 2, 8}), Material{});
      SceneNode& hidden = s.CreateNode("Hidden", plane);
      hiddenRenderer = &hidden.AddComponent<MeshRenderer>(MakeBox({1, 1, 1}), Material{});
      hidden.SetActive(false);
      SceneNode& seat = s.CreateNode("SeatPoint", plane);
      seat.set_localPosition({0, 20, -30});
      end = &s.CreateNode("PlaneEndPoint");
      end->set_position({0, o.planeHeight, o.routeLength});
      holder = &s.CreateNode("CameraHolder");
      SceneNode& camNode = s.CreateNode("Main Camera");
      camNode.set_tag("MainCamera");
      cam = &camNode.AddComponent<Camera>();
      camNode.AddComponent<AudioListener>();
      otherListener = &s.CreateNode("Other Ears").AddComponent<AudioListener>();
      player = &s.CreateNode("Player");
      player->set_layer(8);
      if (o.withBody) {
        player->AddComponent<CapsuleCollider>(0.3f, 1.8f, Vec3{0, 0.9f, 0});
        body = &player->AddComponent<RigidBody>();
        body->set_freezeRotation(true);
      }
      chute = &s.CreateNode("Parachute", player);
      orbitNode = &s.CreateNode("Orbit Camera");
      orbit = &orbitNode->AddComponent<ThirdPersonOrbitCam>();
      jumpButton = &s.CreateNode("JumpButton");
      chuteButton = &s.CreateNode("OpenParachuteButton");
      controls = &s.CreateNode("TCX-Canvas");
      label = &s.CreateNode("AutoJumpText").AddComponent<Text>();
      drop = &s.CreateNode("Drop").AddComponent<PlaneJumpSystem>();
      drop->player = player;
      drop->planeRoot = plane;
      drop->seatPoint = &seat;
      drop->cameraHolder = holder;
      drop->mainCam = cam;
      drop->planeEndPoint = end;
      drop->planeSpeed = o.planeSpeed;
      drop->orbitCam = orbit;
      drop->jumpButton = jumpButton;
      drop->openParachuteButton = chuteButton;
      drop->allControls = controls;
      drop->parachuteModel = chute;
      drop->autoJumpText = label;
      drop->autoJumpTime = o.autoJumpTime;
    });
  }
  // Places the player with the ground `d` units below the probes' origin.
  void PutGroundBelow(float d) {
    drop->bodyCentreHeight = 0;
    player->set_position({0, d, 0});
  }

  SceneNode *plane = nullptr, *end = nullptr, *holder = nullptr, *player = nullptr,
            *chute = nullptr, *orbitNode = nullptr, *jumpButton = nullptr, *chuteButton = nullptr,
            *controls = nullptr;
  MeshRenderer* hiddenRenderer = nullptr;
  Camera* cam = nullptr;
  AudioListener* otherListener = nullptr;
  RigidBody* body = nullptr;
  ThirdPersonOrbitCam* orbit = nullptr;
  Text* label = nullptr;
  PlaneJumpSystem* drop = nullptr;
};

TEST_F(PlaneJumpSystemTest, SeatedUntilTheCountdownEndsThenOneAutomaticJump) {
  Build({.withBody = false});
  Step(1, 0.1f);
  // Start-up: player and canopy off, jump button on, the rest hidden.
  EXPECT_FALSE(player->activeSelf());
  EXPECT_FALSE(chute->activeSelf());
  EXPECT_TRUE(jumpButton->activeSelf());
  EXPECT_FALSE(chuteButton->activeSelf());
  EXPECT_FALSE(controls->activeSelf());
  EXPECT_FALSE(orbit->enabled());
  EXPECT_EQ(&cam->node().parent()->root(), holder);
  EXPECT_EQ(label->text, "00:12");         // 11.9 s left reads 12
  EXPECT_FALSE(otherListener->enabled());  // only the main camera hears
  // The label counts the ceiling of the seconds left.
  struct Reading {
    int frames;
    const char* text;
  } readings[] = {{9, "00:11"}, {100, "00:01"}, {8, "00:01"}};  // 11.0, 1.0, 0.2 left
  for (const Reading& r : readings) {
    Step(r.frames, 0.1f);
    EXPECT_EQ(label->text, r.text) << drop->autoJumpTimer();
    EXPECT_FALSE(drop->hasJumped());
  }
  Step(2, 0.1f);  // the timer reaches 0
  EXPECT_EQ(label->text, "00:00");
  EXPECT_TRUE(drop->hasJumped());
  EXPECT_TRUE(drop->autoJumpTriggered());
  EXPECT_FALSE(label->node().activeSelf());
  EXPECT_TRUE(player->activeSelf());
  EXPECT_FALSE(jumpButton->activeSelf());
  EXPECT_NEAR(player->position().y, plane->position().y - 12, 0.01f);
  EXPECT_TRUE(app->System<RawInput>().cursorLocked);  // for this frame only
  // Pressing jump later, or the countdown staying at 0, changes nothing.
  Vec3 at = player->position();
  drop->Jump();
  Step(5, 0.1f);
  EXPECT_EQ(drop->jumpCount(), 1);
  EXPECT_EQ(player->position().y, at.y);
  EXPECT_FALSE(app->System<RawInput>().cursorLocked);
  // The free look starts at a pitch of 20 and yaw 0.
  EXPECT_NEAR(holder->eulerAngles().x, 20, 0.01f);
}

TEST_F(PlaneJumpSystemTest, TheParachuteButtonNeedsHeightBelowThePlaneAndSpeed) {
  struct Case {
    float below;  // units under the plane
    float vy;     // vertical velocity
    bool shown;
  } cases[] = {
      {60, -5, false}, {30, -20, false}, {60, -20, true}, {41, -13, true}, {39, -30, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.below << " below, vy " << c.vy);
    Build({.planeSpeed = 0});
    Step();
    drop->Jump();
    player->set_position(plane->position() - Vec3{0, c.below, 0});
    body->set_velocity({0, c.vy, 0});
    Step();
    EXPECT_EQ(chuteButton->activeSelf(), c.shown);
  }
  // Once shown it stays while the fall goes on, until the canopy opens.
  Build({.planeSpeed = 0});
  Step();
  drop->Jump();
  player->set_position(plane->position() - Vec3{0, 60, 0});
  body->set_velocity({0, -20, 0});
  Step();
  ASSERT_TRUE(chuteButton->activeSelf());
  body->set_velocity({0, -1, 0});
  Step(3);
  EXPECT_TRUE(chuteButton->activeSelf());
  drop->OpenParachute();
  EXPECT_FALSE(chuteButton->activeSelf());
  EXPECT_TRUE(chute->activeSelf());
  EXPECT_FLOAT_EQ(body->drag(), 4);
  drop->OpenParachute();  // once only
  EXPECT_TRUE(drop->parachuteOpened());
}

TEST_F(PlaneJumpSystemTest, TheCanopyOpensByItselfOnlyBetweenSixAndTwelveUnits) {
  struct Case {
    float ground;
    bool opens;
  } cases[] = {{5.5f, false},  {6.0f, false},  {6.05f, true}, {9, true},
               {11.95f, true}, {12.0f, false}, {15, false},   {25, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ground " << c.ground << " below");
    Build({.withBody = false});
    Step();
    drop->Jump();
    PutGroundBelow(c.ground);
    Step();
    EXPECT_EQ(drop->parachuteOpened(), c.opens);
    EXPECT_FALSE(drop->hasLanded());
  }
}

TEST_F(PlaneJumpSystemTest, AWholeDropLandsAndHandsOverToTheOrbitCamera) {
  Build({.planeHeight = 120});
  chuteButton->SetActive(true);
  Step();
  drop->Jump();
  bool sawChuteButton = false;
  ASSERT_TRUE(StepUntil(
      [&] {
        sawChuteButton |= chuteButton->activeSelf();
        return drop->hasLanded();
      },
      60 * 20));
  EXPECT_TRUE(sawChuteButton);
  EXPECT_TRUE(drop->parachuteOpened());  // opened by itself near the ground
  EXPECT_LT(player->position().y, 1.0f);
  // The hand-over: orbit camera on, following the player, the camera on its
  // rig; the controls shown, the canopy and its button gone.
  EXPECT_TRUE(orbit->enabled());
  EXPECT_EQ(orbit->player.get(), player);
  EXPECT_EQ(cam->node().parent(), orbitNode);
  EXPECT_TRUE(controls->activeSelf());
  EXPECT_FALSE(chuteButton->activeSelf());
  EXPECT_FALSE(chute->activeSelf());
  EXPECT_FLOAT_EQ(body->drag(), 0);
  EXPECT_FALSE(app->System<RawInput>().cursorLocked);
  // Landing is once: a later bounce does not hand over again.
  drop->Landed();
  EXPECT_TRUE(drop->hasLanded());
}

// On a slow machine several physics steps pass between two checks: the fall
// still ends on the ground, not under it, and the landing is still seen.
TEST_F(PlaneJumpSystemTest, AtTenFramesASecondTheDropStillLandsOnTheGround) {
  Build({.planeHeight = 300});
  Step(1, 0.1f);
  drop->Jump();
  float fastest = 0;
  ASSERT_TRUE(StepUntil(
      [&] {
        fastest = std::min(fastest, body->velocity().y);
        return drop->hasLanded();
      },
      10 * 60, 0.1f));
  EXPECT_GT(player->position().y, -0.05f);
  EXPECT_LT(player->position().y, 0.5f);
  EXPECT_GT(fastest, -42.0f);  // the free fall levels off
  EXPECT_EQ(cam->node().parent(), orbitNode);
}

TEST_F(PlaneJumpSystemTest, ThePlaneVanishesWithinFiveUnitsOfItsEndJumpedOrNot) {
  for (bool jump : {false, true}) {
    SCOPED_TRACE(jump ? "after the jump" : "with the player seated");
    Build({.routeLength = 20, .planeSpeed = 10, .withBody = false, .autoJumpTime = 100});
    Step(1, 0.1f);  // 19 units to go
    if (jump) drop->Jump();
    Step(14, 0.1f);  // 5 units: not yet
    EXPECT_TRUE(plane->activeSelf());
    EXPECT_NEAR(Distance(plane->position(), end->position()), 5, 1e-3f);
    Step(1, 0.1f);  // 4 units
    EXPECT_FALSE(plane->activeSelf());
    EXPECT_FALSE(hiddenRenderer->enabled());  // inactive parts too
    EXPECT_EQ(drop->hasJumped(), jump);
  }
}

TEST_F(PlaneJumpSystemTest, FreeLookPitchStaysWithinItsLimitsAndYawDoesNot) {
  ScriptedInput input;
  app->input().AddSource(&input);
  Build({.withBody = false, .autoJumpTime = 0.05f});
  Step(3);
  ASSERT_TRUE(drop->hasJumped());
  int f = app->time().frameCount() + 1;
  input.SetAxis("Mouse Y", -1, f, f + 99);  // looking down as far as it goes
  input.SetAxis("Mouse X", 1, f, f + 99);
  Step(100);
  EXPECT_FLOAT_EQ(drop->airRotX(), 60);
  EXPECT_NEAR(drop->airRotY(), 200, 1e-3f);
  f = app->time().frameCount() + 1;
  input.SetAxis("Mouse Y", 1, f, f + 99);
  Step(100);
  EXPECT_FLOAT_EQ(drop->airRotX(), -40);
  app->input().RemoveSource(&input);
}

}  // namespace
}  // namespace isl

namespace isl {
namespace {

// Scripted controls, plugged into the input for one test.
struct PluggedControls {
  explicit PluggedControls(Application& a) : app(a) { app.input().AddSource(&keys); }
  ~PluggedControls() { app.input().RemoveSource(&keys); }
  Application& app;
  ScriptedInput keys;
};

// The keyboard's jump control stands in for the on-screen buttons: it leaves
// the plane while seated and opens the canopy once OPEN is shown, not before.
TEST_F(PlaneJumpSystemTest, TheJumpControlPressesJumpThenOpen) {
  PluggedControls controls(*app);
  auto press = [&] { Tap(controls.keys, "Jump"); };
  Build({.planeSpeed = 0});
  Step();
  press();
  EXPECT_TRUE(drop->hasJumped());
  EXPECT_FALSE(drop->autoJumpTriggered());
  // Falling, but OPEN not shown yet: the control does not open the canopy.
  player->set_position(plane->position() - Vec3{0, 20, 0});
  body->set_velocity({0, -20, 0});
  press();
  EXPECT_FALSE(drop->parachuteOpened());
  player->set_position(plane->position() - Vec3{0, 60, 0});
  body->set_velocity({0, -20, 0});
  Step();
  ASSERT_TRUE(chuteButton->activeSelf());
  press();
  EXPECT_TRUE(drop->parachuteOpened());
  EXPECT_FALSE(chuteButton->activeSelf());
}

// A click in the view (the fire control) opens the canopy once OPEN is
// shown, as the captured mouse cannot reach the button; seated, it does not
// leave the plane.
TEST_F(PlaneJumpSystemTest, AClickInTheViewOpensTheCanopyButDoesNotJump) {
  PluggedControls controls(*app);
  auto click = [&] { Tap(controls.keys, "Fire1"); };
  Build({.planeSpeed = 0});
  Step();
  click();
  EXPECT_FALSE(drop->hasJumped());
  drop->Jump();
  player->set_position(plane->position() - Vec3{0, 60, 0});
  body->set_velocity({0, -20, 0});
  Step();
  ASSERT_TRUE(chuteButton->activeSelf());
  click();
  EXPECT_TRUE(drop->parachuteOpened());
}

}  // namespace
}  // namespace isl
