/*
 * Checks how a camera turns world points into screen and viewport positions and back into rays,
 * which camera counts as the main one, and how far it draws. Each test builds a small scene with
 * its cameras in code and then queries them directly, without comparing rendered pictures.
 * Expected positions follow from simple geometry, so they are compared with small tolerances. The
 * screen size, the quality level and the list of cameras belong to systems of the application, not
 * to the camera.
 */
#include <gtest/gtest.h>

#include "platform/render/Camera.hpp"
#include "platform/render/Overlay2D.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/scene/Scene.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

class CameraTest : public test::AppFixture {};

TEST_F(CameraTest, ProjectsPointsAndCastsRaysBackThroughThem) {
  Camera* cam = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& n = s.CreateNode("Main Camera");
    n.set_tag("MainCamera");
    n.set_localPosition({1, 2, 3});
    // A quarter turn about y swings forward from +z to +x and right from +x to -z, which is why a
    // smaller z lies further right below.
    n.set_localEulerAngles({0, 90, 0});  // looks along +x
    cam = &n.AddComponent<Camera>();
  });
  app->System<Overlay2D>().SetScreenSize(1280, 720);
  // Straight ahead lands in the centre, at its distance.
  Vec3 c = cam->WorldToScreenPoint({11, 2, 3});
  // The point is at x 11 and the camera at x 1, so the depth is 10 and the position is the middle
  // of 1280 by 720.
  EXPECT_NEAR(c.x, 640, 1e-2f);
  EXPECT_NEAR(c.y, 360, 1e-2f);
  EXPECT_NEAR(c.z, 10, 1e-4f);
  // Right of the view is -z here; up is up; behind has negative depth.
  EXPECT_GT(cam->WorldToScreenPoint({11, 2, 1}).x, 640);
  EXPECT_GT(cam->WorldToScreenPoint({11, 4, 3}).y, 360);
  EXPECT_LT(cam->WorldToScreenPoint({-5, 2, 3}).z, 0);
  // The top edge of the view sits at half the field of view.
  float edge = 10 * std::tan(30 * kDeg2Rad);
  // The offset is 10 * tan(30°), about 5.77, so a point at y 7.77 touches the top edge of a view
  // 60 degrees high. Viewport y runs from 0 at the bottom to 1 at the top.
  EXPECT_NEAR(cam->WorldToViewportPoint({11, 2 + edge, 3}).y, 1, 1e-4f);

  // A round trip: the point 25 units along the ray through a pixel must project onto that same
  // pixel, also in two opposite corners.
  for (Vec2 px : {Vec2{0, 0}, Vec2{640, 360}, Vec2{1000, 100}, Vec2{1280, 720}}) {
    Ray r = cam->ScreenPointToRay(px);
    Vec3 back = cam->WorldToScreenPoint(r.GetPoint(25));
    EXPECT_NEAR(back.x, px.x, 0.05f);
    EXPECT_NEAR(back.y, px.y, 0.05f);
    EXPECT_NEAR(r.direction.Length(), 1, 1e-5f);
  }
}

TEST_F(CameraTest, OrthographicCameraMapsItsSizeToTheViewEdges) {
  Camera* cam = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& n = s.CreateNode("Map Camera");
    n.set_localPosition({0, 80, 0});
    n.set_localEulerAngles({90, 0, 0});  // looks straight down
    cam = &n.AddComponent<Camera>();
    cam->orthographic = true;
    // The size is half the height of the view: 50 units from the centre to the top edge. The
    // texture is square, so the left edge is 50 units away as well.
    cam->orthographicSize = 50;
    cam->targetTexture = std::make_shared<Texture>(256, 256, true);
  });
  // The size comes from the target texture, not from the screen.
  EXPECT_EQ(cam->pixelWidth(), 256);
  Vec3 top = cam->WorldToViewportPoint({0, 0, 50});  // world +z is up on the map
  EXPECT_NEAR(top.x, 0.5f, 1e-4f);
  EXPECT_NEAR(top.y, 1.0f, 1e-4f);
  EXPECT_NEAR(top.z, 80, 1e-3f);
  EXPECT_NEAR(cam->WorldToViewportPoint({-50, 0, 0}).x, 0.0f, 1e-4f);
}

TEST_F(CameraTest, MainIsTheEnabledTaggedScreenCamera) {
  // A has no tag and B draws to a texture, so only C qualifies. B carries the tag and is created
  // before C, so taking the first tagged camera would give the wrong one.
  Camera *tagged = nullptr, *other = nullptr, *toTexture = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& a = s.CreateNode("A");
    other = &a.AddComponent<Camera>();
    SceneNode& b = s.CreateNode("B");
    b.set_tag("MainCamera");
    toTexture = &b.AddComponent<Camera>();
    toTexture->targetTexture = std::make_shared<Texture>(64, 64, true);
    SceneNode& c = s.CreateNode("C");
    c.set_tag("MainCamera");
    tagged = &c.AddComponent<Camera>();
  });
  EXPECT_EQ(Camera::main(*app), tagged);
  tagged->set_enabled(false);
  // Neither A nor B steps in when C is off; the result is null, and callers have to expect that.
  EXPECT_EQ(Camera::main(*app), nullptr);
  tagged->set_enabled(true);
  tagged->node().SetActive(false);
  EXPECT_EQ(Camera::main(*app), nullptr);
  tagged->node().SetActive(true);
  EXPECT_EQ(Camera::main(*app), tagged);
  app->Destroy(tagged->node());
  // The step lets the destruction take effect before the checks; after it only A and B are still
  // listed by the renderer.
  Step();
  EXPECT_EQ(Camera::main(*app), nullptr);
  EXPECT_EQ(app->System<Renderer>().cameras().size(), 2u);
  (void)other;
}

TEST_F(CameraTest, DrawDistanceOfTheQualityPresetLimitsTheFarPlane) {
  Camera* cam = nullptr;
  LoadScene([&](Scene& s) { cam = &s.CreateNode("Cam").AddComponent<Camera>(); });
  // Set high so that the preset's draw distance is the smaller of the two and decides the result.
  cam->farClipPlane = 5000;
  Renderer& r = app->System<Renderer>();
  r.SetQualityLevel(0);
  float low = cam->EffectiveFar();
  r.SetQualityLevel(5);
  float high = cam->EffectiveFar();
  EXPECT_EQ(low, QualityPresetFor(0).drawDistance);
  EXPECT_EQ(high, QualityPresetFor(5).drawDistance);
  // Now the camera's own plane is the nearer limit, so the preset of level 5 no longer matters:
  // the effective distance is the smaller of the two.
  cam->farClipPlane = 100;
  EXPECT_EQ(cam->EffectiveFar(), 100);
}

}  // namespace
}  // namespace isl
