// Draws real frames with an offscreen GL context (SDL's offscreen driver)
// and checks pixels. Skipped with a message where no context can be made.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "content/RenderShowcase.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/ColorCorrectionCurves.hpp"
#include "platform/render/Environment.hpp"
#include "platform/render/MeshFactory.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/Overlay2D.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/scene/Scene.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

struct Rgb {
  int r, g, b;
};

Rgb At(const PixelImage& img, int x, int y) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height) {
    ADD_FAILURE() << "pixel " << x << ", " << y << " outside the image";
    return {-1, -1, -1};
  }
  const uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * img.channels];
  return {p[0], p[1], p[2]};
}

Rgb At(const Texture& t, int x, int y) {
  if (x < 0 || y < 0 || x >= t.width() || y >= t.height()) {
    ADD_FAILURE() << "pixel " << x << ", " << y << " outside the texture";
    return {-1, -1, -1};
  }
  const uint8_t* p = &t.pixels()[(static_cast<size_t>(y) * t.width() + x) * 4];
  return {p[0], p[1], p[2]};
}

int Byte(float v) {
  return static_cast<int>(std::lround(Clamp01(v) * 255));
}

class RenderPixelsTest : public test::AppFixture {
 protected:
  void SetUp() override {
    if (!app->System<Renderer>().EnsureGraphics())
      GTEST_SKIP() << "no OpenGL 3.3 context could be created (offscreen EGL); pixel tests skipped";
    app->set_drawing(true);
  }
  PixelImage Frame(int frames = 1) {
    Step(frames);
    PixelImage img;
    EXPECT_TRUE(app->System<Renderer>().ReadScreen(img).ok);
    return img;
  }
};

TEST_F(RenderPixelsTest, ShowcaseHasSkyAboveGroundBelowAndItsBoxAndWall) {
  LoadScene(content::BuildRenderShowcase);
  Camera* cam = Camera::main(*app);
  ASSERT_NE(cam, nullptr);
  PixelImage img = Frame(3);
  ASSERT_EQ(img.width, 1280);
  ASSERT_EQ(img.height, 720);

  // Not blank: many distinct colours.
  std::set<int> colours;
  for (size_t i = 0; i + 2 < img.pixels.size(); i += 3 * 97)
    colours.insert(img.pixels[i] << 16 | img.pixels[i + 1] << 8 | img.pixels[i + 2]);
  EXPECT_GT(colours.size(), 50u);

  // Top corners: sky, blue over red.
  for (int x : {5, 1274}) {
    Rgb sky = At(img, x, 715);
    EXPECT_GT(sky.b, 180);
    EXPECT_GT(sky.b, sky.r + 40);
  }
  // Near the bottom in the middle: the island's grass (green strongest).
  Rgb grass = At(img, 640, 230);
  EXPECT_GT(grass.g, grass.r + 20);
  EXPECT_GT(grass.g, grass.b + 20);

  // The red box where the camera projects it.
  SceneNode* box = app->Find("Showcase/Red Box");
  ASSERT_NE(box, nullptr);
  Vec3 s = cam->WorldToScreenPoint(box->position());
  Rgb red = At(img, static_cast<int>(s.x), static_cast<int>(s.y));
  EXPECT_GT(red.r, 90);
  EXPECT_GT(red.r, red.g * 2);
  EXPECT_GT(red.r, red.b * 2);

  // The translucent wall blends: the sky behind it turns bluer but still shows.
  SceneNode* wall = app->Find("Showcase/Zone Wall");
  ASSERT_NE(wall, nullptr);
  Vec3 w = cam->WorldToScreenPoint(wall->position() + Vec3{0, 5, -14});
  int wx = static_cast<int>(w.x), wy = static_cast<int>(w.y);
  Rgb through = At(img, wx, wy);
  wall->SetActive(false);
  PixelImage clear = Frame();
  Rgb behind = At(clear, wx, wy);
  EXPECT_GT(behind.b, 150) << "expected sky behind the wall";
  Color c = content::ShowcaseColors::kWall;
  EXPECT_NE(through.r, behind.r);
  // Between the bare sky and the wall's own colour.
  EXPECT_LT(through.r, behind.r);
  EXPECT_GT(through.r, Byte(c.r) * 0.5f);
}

TEST_F(RenderPixelsTest, RenderTextureReadBackMatchesWhatTheCameraSees) {
  auto rt = std::make_shared<Texture>(64, 48, true);
  Camera* cam = nullptr;
  const Color boxColor{0.2f, 0.6f, 0.4f, 1};
  LoadScene([&](Scene& s) {
    s.CreateNode("Env").AddComponent<Environment>().fog = false;
    SceneNode& n = s.CreateNode("Rt Camera");
    cam = &n.AddComponent<Camera>();
    cam->targetTexture = rt;
    cam->clearFlags = CameraClear::SolidColor;
    cam->clearColor = Color::Black();
    // A box that fills the view, unlit so its colour is exact.
    SceneNode& box = s.CreateNode("Box");
    box.AddComponent<MeshRenderer>(MakeBox({100, 100, 1}), Material{boxColor, true});
    box.set_localPosition({0, 0, 10});
  });
  Texture out(1, 1);
  ASSERT_TRUE(app->System<Renderer>().ReadPixels(*rt, out).ok);
  ASSERT_EQ(out.width(), 64);
  ASSERT_EQ(out.height(), 48);
  for (int y : {0, 24, 47})
    for (int x : {0, 32, 63}) {
      Rgb p = At(out, x, y);
      EXPECT_NEAR(p.r, Byte(boxColor.r), 1);
      EXPECT_NEAR(p.g, Byte(boxColor.g), 1);
      EXPECT_NEAR(p.b, Byte(boxColor.b), 1);
    }
  // Moved off to the side, the right half shows the clear colour.
  app->Find("Box")->set_localPosition({-50, 0, 10});
  ASSERT_TRUE(app->System<Renderer>().ReadPixels(*rt, out).ok);
  Rgb left = At(out, 10, 24), right = At(out, 54, 24);
  EXPECT_NEAR(left.g, Byte(boxColor.g), 1);
  EXPECT_EQ(right.g, 0);
  EXPECT_EQ(right.r, 0);
}

TEST_F(RenderPixelsTest, OverlayShowsARenderTextureWithThisFramesImage) {
  auto rt = std::make_shared<Texture>(32, 32, true);
  Color* boxColor = nullptr;
  MeshRenderer* box = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& main = s.CreateNode("Main Camera");
    main.set_tag("MainCamera");
    auto& mc = main.AddComponent<Camera>();
    mc.clearFlags = CameraClear::SolidColor;
    mc.clearColor = Color::Black();
    main.set_localPosition({0, 0, -1000});  // sees nothing of the box
    main.set_localEulerAngles({0, 180, 0});
    auto& cam = s.CreateNode("Map Camera").AddComponent<Camera>();
    cam.targetTexture = rt;
    SceneNode& b = s.CreateNode("Box");
    b.set_localPosition({0, 0, 10});
    box = &b.AddComponent<MeshRenderer>(MakeBox({100, 100, 1}), Material{Color::Blue(), true});
    boxColor = &box->material.color;
  });
  struct Gui : Behaviour {
    TexturePtr tex;
    void OnGUI() override {
      app().System<Overlay2D>().AddRect({0, 0, 64, 64}, Color::White(), tex);
    }
  };
  app->activeScene().CreateNode("Gui").AddComponent<Gui>().tex = rt;
  Rgb first = At(Frame(2), 32, 32);
  EXPECT_EQ(first.b, 255);
  EXPECT_EQ(first.r, 0);
  *boxColor = Color::Red();
  Rgb next = At(Frame(), 32, 32);
  EXPECT_EQ(next.r, 255);
  EXPECT_EQ(next.b, 0);
  EXPECT_EQ(At(Frame(), 200, 200).r, 0);  // the main camera's own view is black
}

// A picture drawn once (the island map) is shown again after many frames in
// which nothing showed it: its target lives as long as its texture.
TEST_F(RenderPixelsTest, ARenderTextureDrawnOnceKeepsItsPictureWhileUnseen) {
  auto rt = std::make_shared<Texture>(32, 32, true);
  Camera* mapCam = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& main = s.CreateNode("Main Camera");
    main.set_tag("MainCamera");
    auto& mc = main.AddComponent<Camera>();
    mc.clearFlags = CameraClear::SolidColor;
    mc.clearColor = Color::Black();
    main.set_localPosition({0, 0, -1000});
    main.set_localEulerAngles({0, 180, 0});
    mapCam = &s.CreateNode("Map Camera").AddComponent<Camera>();
    mapCam->targetTexture = rt;
    SceneNode& b = s.CreateNode("Box");
    b.set_localPosition({0, 0, 10});
    b.AddComponent<MeshRenderer>(MakeBox({100, 100, 1}), Material{Color::Blue(), true});
  });
  struct Gui : Behaviour {
    TexturePtr tex;
    bool show = true;
    void OnGUI() override {
      if (show) app().System<Overlay2D>().AddRect({0, 0, 64, 64}, Color::White(), tex);
    }
  };
  Gui& gui = app->activeScene().CreateNode("Gui").AddComponent<Gui>();
  gui.tex = rt;
  EXPECT_EQ(At(Frame(2), 32, 32).b, 255);
  mapCam->set_enabled(false);  // drawn once
  gui.show = false;            // the map panel is closed for a long while
  // Many renderer frames pass; a tiny read-back is one without drawing the screen.
  auto tick = std::make_shared<Texture>(2, 2, true);
  Texture scratch(1, 1);
  for (int i = 0; i < 400; ++i) ASSERT_TRUE(app->System<Renderer>().ReadPixels(*tick, scratch).ok);
  gui.show = true;
  Rgb again = At(Frame(), 32, 32);
  EXPECT_EQ(again.b, 255);
  EXPECT_EQ(again.r, 0);
}

TEST_F(RenderPixelsTest, RenderTextureNoCameraDrawsIntoReadsBackTransparentBlack) {
  LoadScene([](Scene&) {});
  app->set_drawing(false);  // read-back works in a headless run too
  auto rt = std::make_shared<Texture>(16, 16, true);
  Texture out(1, 1);
  ASSERT_TRUE(app->System<Renderer>().ReadPixels(*rt, out).ok);
  ASSERT_EQ(out.pixels().size(), 16u * 16 * 4);
  for (uint8_t b : out.pixels()) ASSERT_EQ(b, 0);
}

TEST_F(RenderPixelsTest, ColourCorrectionPassAppliesTheCurvesOnlyWhileEnabled) {
  const Color grey{0.5f, 0.5f, 0.5f, 1};
  ColorCorrectionCurves* cc = nullptr;
  LoadScene([&](Scene& s) {
    s.CreateNode("Env").AddComponent<Environment>().fog = false;
    SceneNode& n = s.CreateNode("Main Camera");
    n.set_tag("MainCamera");
    n.AddComponent<Camera>();
    cc = &n.AddComponent<ColorCorrectionCurves>();
    cc->set_enabled(false);
    SceneNode& box = s.CreateNode("Box");
    box.AddComponent<MeshRenderer>(MakeBox({100, 100, 1}), Material{grey, true});
    box.set_localPosition({0, 0, 10});
  });
  Rgb plain = At(Frame(), 640, 360);
  EXPECT_NEAR(plain.r, 128, 1);
  cc->set_enabled(true);
  Rgb graded = At(Frame(), 640, 360);
  Color expect = cc->Apply({plain.r / 255.0f, plain.g / 255.0f, plain.b / 255.0f});
  EXPECT_NEAR(graded.r, Byte(expect.r), 2);
  EXPECT_NEAR(graded.b, Byte(expect.b), 2);
  EXPECT_NE(graded.b, plain.b);  // the default grade lifts blue
}

TEST_F(RenderPixelsTest, OverlayQuadsDrawOverTheSceneWithTexturesAndClipping) {
  LoadScene([](Scene& s) {
    SceneNode& n = s.CreateNode("Main Camera");
    n.set_tag("MainCamera");
    auto& cam = n.AddComponent<Camera>();
    cam.clearFlags = CameraClear::SolidColor;
    cam.clearColor = Color::Black();
  });
  auto tex = std::make_shared<Texture>(2, 1);
  tex->pixels() = {255, 255, 0, 255, 0, 255, 255, 255};  // yellow, cyan
  tex->filterLinear = false;
  tex->MarkChanged();
  // Overlays are added after the scene drew, in the GUI phase; a behaviour does that.
  struct Gui : Behaviour {
    TexturePtr tex;
    void OnGUI() override {
      auto& o = app().System<Overlay2D>();
      o.AddRect({100, 100, 200, 100}, Color::Red());
      o.AddRect({400, 100, 200, 100}, Color::White(), tex);
      OverlayQuad q;
      q.corners[0] = {700, 100};
      q.corners[1] = {900, 100};
      q.corners[2] = {900, 200};
      q.corners[3] = {700, 200};
      q.color = Color::Green();
      q.clip = true;
      q.clipRect = {700, 100, 100, 100};
      o.Add(q);
    }
  };
  auto& gui = app->activeScene().CreateNode("Gui").AddComponent<Gui>();
  gui.tex = tex;
  PixelImage img = Frame(2);
  Rgb red = At(img, 150, 150);
  EXPECT_EQ(red.r, 255);
  EXPECT_EQ(red.g, 0);
  Rgb yellow = At(img, 450, 150), cyan = At(img, 550, 150);
  EXPECT_EQ(yellow.r, 255);
  EXPECT_EQ(yellow.b, 0);
  EXPECT_EQ(cyan.r, 0);
  EXPECT_EQ(cyan.b, 255);
  EXPECT_EQ(At(img, 750, 150).g, 255);  // inside the clip
  EXPECT_EQ(At(img, 850, 150).g, 0);    // clipped away
  EXPECT_EQ(At(img, 50, 50).r, 0);      // the clear colour elsewhere
}

}  // namespace
}  // namespace isl
