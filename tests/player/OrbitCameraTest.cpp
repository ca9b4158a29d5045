#include <gtest/gtest.h>

#include "content/ProfileObjects.hpp"
#include "player/ControlNames.hpp"
#include "player/PlayerHealthManager.hpp"
#include "player/PlayerTestSupport.hpp"
#include "profile/SavePlayerData.hpp"

using namespace isl;
namespace c = isl::controls;

namespace {

class OrbitCameraTest : public test::PlayerFixture {};

TEST_F(OrbitCameraTest, PitchStaysInItsLimitsAndLookInputIsClamped) {
  BuildYard();
  ThirdPersonOrbitCam& cam = *rig.orbit;
  Axis(c::kMouseY, 5);  // beyond 1: counts as 1
  Step();
  EXPECT_NEAR(cam.GetV(), 6 * 0.6f, 1e-4f);
  Step(60);
  EXPECT_FLOAT_EQ(cam.GetV(), cam.maxVerticalAngle);
  Axis(c::kMouseY, -1);
  Step(120);
  EXPECT_FLOAT_EQ(cam.GetV(), cam.minVerticalAngle);
  // A lower limit in force (aiming asks for one) holds too.
  cam.SetMaxVerticalAngle(10);
  Axis(c::kMouseY, 1);
  Step(120);
  EXPECT_FLOAT_EQ(cam.GetV(), 10);
  cam.ResetMaxVerticalAngle();
  EXPECT_EQ(cam.maxPitchInForce(), cam.maxVerticalAngle);
  Axis(c::kMouseY, 0);
  // The camera looks down on the player from behind at the limits' pitch.
  EXPECT_LT(app->Find("Main Camera")->forward().y, 0.2f);
}

TEST_F(OrbitCameraTest, RecoilKicksThePitchUpAndDecays) {
  BuildYard();
  ThirdPersonOrbitCam& cam = *rig.orbit;
  float v0 = cam.GetV();
  cam.BounceVertical(3);
  Step();
  EXPECT_GT(cam.GetV(), v0);
  EXPECT_NEAR(cam.recoil(), 3 - 5.0f / 60, 1e-4f);
  Step(60);
  EXPECT_LE(std::fabs(cam.recoil()), 5.0f / 60 + 1e-4f);
  // Recoil at the limit may pass it in its own frame only.
  Axis(c::kMouseY, 1);
  Step(60);
  Axis(c::kMouseY, 0);
  cam.BounceVertical(20);
  Step();
  EXPECT_GT(cam.GetV(), cam.maxVerticalAngle);
  cam.BounceVertical(0);
  Step();
  EXPECT_LE(cam.GetV(), cam.maxVerticalAngle);
}

TEST_F(OrbitCameraTest, SensitivitiesComeFromTheProfile) {
  SavePlayerData* data = nullptr;
  BuildYard();
  data = &content::AddPlayerData(app->activeScene());
  data->CamSX = 0;
  data->CamSY = 0;
  Step();
  ThirdPersonOrbitCam& cam = *rig.orbit;
  float h = cam.GetH(), v = cam.GetV();
  Axis(c::kMouseX, 1);
  Axis(c::kMouseY, 1);
  Step(10);
  EXPECT_EQ(cam.GetH(), h);
  EXPECT_EQ(cam.GetV(), v);
  data->CamSX = 1;
  Step(1);
  EXPECT_NEAR(cam.GetH(), h + 6, 1e-4f);
}

TEST_F(OrbitCameraTest, AWallBehindThePlayerPullsTheCameraIn) {
  BuildYard([](Scene& s) { Box(s, "Wall", {0, 0, -1.0f}, {6, 4, 0.4f}); });
  Step(60);
  ThirdPersonOrbitCam& cam = *rig.orbit;
  // The camera sits behind the pivot, between player and wall.
  EXPECT_LT(cam.currentCamOffset().z, 0);
  EXPECT_GT(app->Find("Main Camera")->position().z, -0.8f);
  EXPECT_LT(app->Find("Main Camera")->position().z, 0);
  // And stays there: no shaking back and forth.
  float z = app->Find("Main Camera")->position().z;
  for (int i = 0; i < 30; ++i) {
    Step();
    EXPECT_NEAR(app->Find("Main Camera")->position().z, z, 0.01f);
  }
  // Open ground: the default offset behind the player.
  app->Destroy(*app->Find("Wall"));
  Step(60);
  EXPECT_NEAR(cam.currentCamOffset().z, cam.camOffset.z, 0.05f);
}

// However close the wall behind and whichever way the player faces or the
// view pitches, the camera stays behind the player, never past the wall.
TEST_F(OrbitCameraTest, AWallCloseBehindNeverPutsTheCameraInFrontOfThePlayer) {
  for (float gap : {0.45f, 0.7f, 1.0f, 1.6f}) {
    for (float yaw : {0.0f, 90.0f, 215.0f}) {
      SCOPED_TRACE(testing::Message() << "wall " << gap << " behind, yaw " << yaw);
      Quat face = Quat::Euler(0, yaw, 0);
      Vec3 back = face * Vec3{0, 0, -1};
      BuildYard(
          [&](Scene& s) {
            SceneNode& w = Box(s, "Wall", back * (gap + 0.2f), {8, 4, 0.4f});
            w.set_rotation(face);
          },
          yaw);
      for (float pitch : {0.0f, 1.0f, -1.0f}) {
        Axis(c::kMouseY, pitch);
        Step(20);
        Axis(c::kMouseY, 0);
        Step(40);
        Vec3 cam = app->Find("Main Camera")->position();
        Vec3 rel = cam - pos();
        Vec3 ahead = app->Find("Main Camera")->forward();
        ahead.y = 0;
        // Behind the player along the view, and short of the wall's face.
        EXPECT_LT(Dot(rel, ahead.Normalized()), -0.02f) << "pitch input " << pitch;
        EXPECT_LT(Dot(rel, back), gap + 0.01f) << "pitch input " << pitch;
      }
    }
  }
}

TEST_F(OrbitCameraTest, FieldOfViewEasesToTheTargetAndBack) {
  BuildYard();
  ThirdPersonOrbitCam& cam = *rig.orbit;
  EXPECT_EQ(cam.defaultFieldOfView(), 60);
  cam.SetFOV(100);
  Step();
  EXPECT_NEAR(camera().fieldOfView, 60 + 40.0f / 60, 1e-3f);
  Step(300);
  EXPECT_NEAR(camera().fieldOfView, 100, 0.5f);
  cam.ResetFOV();
  Step(300);
  EXPECT_NEAR(camera().fieldOfView, 60, 0.5f);
}

}  // namespace

namespace {

TEST_F(OrbitCameraTest, SetAimAddsTheTargetsOffsetInTheViewAsDegrees) {
  BuildYard();
  ThirdPersonOrbitCam& cam = *rig.orbit;
  SceneNode& view = *rig.cameraRig;
  float h = cam.GetH(), v = cam.GetV();
  // 2 right and 1 up of the view axis (after the 0.3 drop to the chest).
  cam.setAim(view.TransformPoint({2, 1.3f, 10}));
  EXPECT_NEAR(cam.GetH(), h + 0.6f * 2, 1e-3f);
  EXPECT_NEAR(cam.GetV(), v + 0.5f * 1, 1e-3f);
}

}  // namespace

namespace {

TEST_F(OrbitCameraTest, ACameraHandedOverAsAChildLooksFromTheOrbitPoint) {
  // As in a match: the orbit camera waits without the main camera, which
  // the landing hangs under it keeping its world placement.
  LoadScene([&](Scene& s) {
    s.CreateNode("Ground").AddComponent<BoxCollider>(Vec3{100, 1, 100}, Vec3{0, -0.5f, 0});
    SceneNode& cam = s.CreateNode("Main Camera");
    cam.set_tag("MainCamera");
    cam.AddComponent<Camera>().fieldOfView = 55;
    cam.set_position({50, 80, 50});
    SceneNode& player = s.CreateNode("Player");
    content::BuildHumanoidCharacter(player);
    content::PlayerPrefabOptions o;
    o.attachMainCamera = false;
    o.orbitEnabled = false;
    rig = content::BuildPlayerCharacter(s, player, o);
  });
  Step(10);
  SceneNode& cam = *app->Find("Main Camera");
  EXPECT_NEAR(cam.position().y, 80, 1e-3f);  // untouched while the orbit is off
  rig.orbit->set_enabled(true);
  cam.SetParent(rig.cameraRig, true);
  Step(2);
  EXPECT_EQ(cam.localPosition(), Vec3{});
  EXPECT_LT(Distance(cam.position(), player().position()), 4.0f);
  EXPECT_EQ(rig.orbit->defaultFieldOfView(), 55);
}

}  // namespace

// A dead player's body lies on the ground: the camera rises behind it and
// looks down on it, the body in the middle of the view, not at the horizon.
TEST_F(OrbitCameraTest, AfterTheDeathTheCameraLooksDownOnTheBody) {
  BuildYard();
  auto* health = player().GetComponent<PlayerHealthManager>();
  if (!health) health = &player().AddComponent<PlayerHealthManager>();
  Step();
  SceneNode& cam = *app->Find("Main Camera");
  const float aliveHeight = cam.position().y - pos().y;
  health->TakeDamageOne(1000);
  ASSERT_TRUE(health->KILLED());
  Step(150);
  EXPECT_TRUE(rig.orbit->deathView());
  const Vec3 body = pos() + Vec3{0, 0.3f, 0};
  const Vec3 eye = cam.position();
  EXPECT_GT(eye.y - pos().y, aliveHeight + 0.5f) << "raised above the standing view";
  EXPECT_LT(cam.forward().y, -0.45f) << "looking down";
  // The view's centre line passes through the body.
  Vec3 toBody = body - eye;
  Vec3 offLine = toBody - cam.forward() * Dot(toBody, cam.forward());
  EXPECT_LT(offLine.Length(), 0.5f);
  EXPECT_GT(toBody.Length(), 3.0f) << "far enough to see the body whole";
}
