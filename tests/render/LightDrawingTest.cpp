// The light way of drawing (instancing, levels of detail, cull distances,
// merged static scenery) must show what the plain way shows, for less.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/Camera.hpp"
#include "platform/render/Environment.hpp"
#include "platform/render/MeshFactory.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/StaticBatch.hpp"
#include "platform/scene/Scene.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

// A row of identical boxes, two odd ones out, a camera and a sun.
void BuildRow(Scene& scene) {
  SceneNode& cam = scene.CreateNode("Main Camera");
  cam.set_tag("MainCamera");
  cam.AddComponent<Camera>();
  cam.SetPositionAndRotation({0, 3, -12}, Quat::Euler(10, 0, 0));
  scene.CreateNode("Environment").AddComponent<Environment>().sea = false;
  MeshPtr box = MakeBox({1, 1, 1}, {0.8f, 0.3f, 0.2f});
  for (int i = 0; i < 8; ++i) {
    SceneNode& n = scene.CreateNode("Box " + std::to_string(i));
    n.SetPositionAndRotation({-7.0f + 2 * i, 0.5f, 0}, Quat::Euler(0, 15.0f * i, 0));
    n.AddComponent<MeshRenderer>(box, Material{});
  }
  // Stretched: an instanced draw could not light it right, so it is drawn alone.
  SceneNode& wide = scene.CreateNode("Wide");
  wide.set_position({0, 0.5f, 4});
  wide.set_localScale({6, 1, 1});
  wide.AddComponent<MeshRenderer>(box, Material{});
  SceneNode& ball = scene.CreateNode("Ball");
  ball.set_position({0, 2.5f, 2});
  ball.AddComponent<MeshRenderer>(MakeSphere(0.8f), Material{{0.2f, 0.5f, 0.9f, 1}});
}

class LightDrawingTest : public test::AppFixture {
 protected:
  void SetUp() override {
    if (!app->System<Renderer>().EnsureGraphics())
      GTEST_SKIP() << "no OpenGL 3.3 context could be created (offscreen EGL); pixel tests skipped";
    app->set_drawing(true);
  }
  PixelImage Frame() {
    Step(2);
    PixelImage img;
    EXPECT_TRUE(app->System<Renderer>().ReadScreen(img).ok);
    return img;
  }
};

TEST_F(LightDrawingTest, InstancedRowLooksTheSameInFewerDraws) {
  Renderer& r = app->System<Renderer>();
  r.SetOptimizedDrawing(false);
  LoadScene(BuildRow);
  PixelImage plain = Frame();
  int plainDraws = r.stats().drawCalls;
  r.SetOptimizedDrawing(true);
  PixelImage light = Frame();
  const RenderStats& s = r.stats();
  EXPECT_EQ(s.instanced, 8);  // the eight boxes; the stretched one and the ball alone
  EXPECT_LE(s.drawCalls, plainDraws - 7);
  ASSERT_EQ(plain.pixels.size(), light.pixels.size());
  // Same picture, up to rounding in the shading.
  size_t differing = 0;
  for (size_t i = 0; i < plain.pixels.size(); ++i)
    if (std::abs(int(plain.pixels[i]) - int(light.pixels[i])) > 3) ++differing;

  EXPECT_LT(differing, plain.pixels.size() / 1000);
}

// Ground in the sun with shadows cast on it, a two-sided lit cloth, an unlit
// glass pane and a far block beyond the shadow's reach, at a hard-shadow and
// a soft-shadow level: the light way shades each face once per corner and
// looks up shadows only where the map reaches, yet shows the same picture.
TEST_F(LightDrawingTest, LightShadingMatchesThePlainShadingInSunAndShadow) {
  LoadScene([](Scene& scene) {
    SceneNode& cam = scene.CreateNode("Main Camera");
    cam.set_tag("MainCamera");
    cam.AddComponent<Camera>().farClipPlane = 400;
    cam.SetPositionAndRotation({0, 5, -12}, Quat::Euler(18, 0, 0));
    auto& env = scene.CreateNode("Environment").AddComponent<Environment>();
    env.sea = false;
    env.fogStart = 60;
    env.fogEnd = 300;
    SceneNode& ground = scene.CreateNode("Ground");
    ground.set_localScale({400, 1, 400});
    ground.AddComponent<MeshRenderer>(MakePlane(1, 1, 40), Material{{0.4f, 0.7f, 0.3f, 1}});
    MeshPtr box = MakeBox({1, 2, 1}, {0.8f, 0.7f, 0.6f});
    for (int i = 0; i < 5; ++i) {
      SceneNode& n = scene.CreateNode("Post");
      n.SetPositionAndRotation({-6.0f + 3 * i, 1, 2}, Quat::Euler(0, 25.0f * i, 0));
      n.AddComponent<MeshRenderer>(box, Material{});
    }
    SceneNode& far = scene.CreateNode("Far Block");
    far.set_position({60, 10, 220});
    far.set_localScale({20, 20, 20});
    far.AddComponent<MeshRenderer>(MakeBox({1, 1, 1}), Material{{0.6f, 0.6f, 0.7f, 1}});
    SceneNode& cloth = scene.CreateNode("Cloth");
    cloth.SetPositionAndRotation({4, 2.5f, -3}, Quat::Euler(-70, 30, 0));
    cloth.set_localScale({3, 1, 3});
    Material two{{0.9f, 0.2f, 0.2f, 1}};
    two.doubleSided = true;
    cloth.AddComponent<MeshRenderer>(MakePlane(1, 1, 2), two);
    SceneNode& pane = scene.CreateNode("Pane");
    pane.SetPositionAndRotation({-4, 1.5f, -5}, Quat::Euler(90, 0, 0));
    pane.set_localScale({2, 1, 2});
    Material glass{{0.3f, 0.5f, 1, 0.4f}};
    glass.unlit = true;
    glass.doubleSided = true;
    pane.AddComponent<MeshRenderer>(MakePlane(1, 1, 1), glass).castShadows = false;
  });
  Renderer& r = app->System<Renderer>();
  for (int level : {1, 3}) {
    SCOPED_TRACE("quality " + std::to_string(level));
    r.SetQualityLevel(level);
    r.SetOptimizedDrawing(false);
    PixelImage plain = Frame();
    r.SetOptimizedDrawing(true);
    PixelImage light = Frame();
    ASSERT_EQ(plain.pixels.size(), light.pixels.size());
    size_t differing = 0, dark = 0;
    for (size_t i = 0; i < plain.pixels.size(); i += 3) {
      bool off = false;
      for (size_t c = 0; c < 3; ++c)
        off |= std::abs(int(plain.pixels[i + c]) - int(light.pixels[i + c])) > 4;
      differing += off;
      // Shadowed ground (green well below the sunlit green): the shadows are there.
      dark += plain.pixels[i + 1] < 90 && plain.pixels[i + 1] > plain.pixels[i];
    }
    EXPECT_GT(dark, plain.pixels.size() / 3 / 1000);
    EXPECT_LT(differing, plain.pixels.size() / 3 / 500);
  }
}

// The light way draws only the sea's cells in view, with its own program:
// the same waves, shading and fog for a fraction of the grid.
TEST_F(LightDrawingTest, TheSeaInViewLooksTheSameFromFewerCells) {
  LoadScene([](Scene& scene) {
    SceneNode& cam = scene.CreateNode("Main Camera");
    cam.set_tag("MainCamera");
    cam.AddComponent<Camera>().farClipPlane = 500;
    cam.SetPositionAndRotation({0, 6, 0}, Quat::Euler(8, 35, 0));
    auto& env = scene.CreateNode("Environment").AddComponent<Environment>();
    env.sea = true;
    env.seaLevel = 0;
  });
  Renderer& r = app->System<Renderer>();
  r.SetOptimizedDrawing(false);
  PixelImage plain = Frame();
  int plainTriangles = r.stats().triangles;
  r.SetOptimizedDrawing(true);
  PixelImage light = Frame();
  EXPECT_GT(r.stats().triangles, 0);
  EXPECT_LT(r.stats().triangles, plainTriangles / 2);
  ASSERT_EQ(plain.pixels.size(), light.pixels.size());
  size_t differing = 0;
  for (size_t i = 0; i < plain.pixels.size(); ++i)
    differing += std::abs(int(plain.pixels[i]) - int(light.pixels[i])) > 4;
  EXPECT_LT(differing, plain.pixels.size() / 500);
}

TEST_F(LightDrawingTest, LevelsOfDetailAndCullDistanceFollowTheNearestPoint) {
  LoadScene([](Scene& scene) {
    SceneNode& cam = scene.CreateNode("Main Camera");
    cam.set_tag("MainCamera");
    cam.AddComponent<Camera>().farClipPlane = 2000;
    scene.CreateNode("Environment").AddComponent<Environment>().sea = false;
    SceneNode& n = scene.CreateNode("Thing");
    auto& mr = n.AddComponent<MeshRenderer>(MakeSphere(1, 24, 16), Material{});
    mr.castShadows = false;
    mr.lods = {{MakeSphere(1, 8, 6), 50}, {MakeBox({2, 2, 2}), 150}};
    mr.cullDistance = 400;
  });
  Renderer& r = app->System<Renderer>();
  r.SetQualityLevel(3);
  const float k = r.qualityPreset().detailScale;  // scales every distance below
  SceneNode* cam = app->Find("Main Camera");
  auto trianglesAt = [&](float d) {
    cam->SetPositionAndRotation({0, 0, -d}, Quat::Identity());
    Frame();
    return r.stats().triangles;
  };
  int full = MakeSphere(1, 24, 16)->triangleCount(), mid = MakeSphere(1, 8, 6)->triangleCount();
  // Distances are to the nearest point: the sphere's bounds reach 1 towards the camera.
  EXPECT_EQ(trianglesAt(50 * k + 0.5f), full);
  EXPECT_EQ(trianglesAt(50 * k + 1.5f), mid);
  EXPECT_EQ(trianglesAt(160 * k), 12);
  EXPECT_EQ(trianglesAt(400 * k + 2), 0);
  // The plain way ignores them all.
  r.SetOptimizedDrawing(false);
  EXPECT_EQ(trianglesAt(400 * k + 2), full);
}

// A map camera drawn every third frame by the light way: the other frames
// skip it and its texture still shows the last picture; the plain way and
// a read-back draw it every time.
TEST_F(LightDrawingTest, ACameraDrawnLessOftenKeepsItsPicture) {
  auto target = std::make_shared<Texture>(32, 32, true);
  LoadScene([&](Scene& scene) {
    SceneNode& cam = scene.CreateNode("Main Camera");
    cam.set_tag("MainCamera");
    cam.AddComponent<Camera>();
    SceneNode& map = scene.CreateNode("Map Camera");
    auto& c = map.AddComponent<Camera>();
    c.targetTexture = target;
    c.clearFlags = CameraClear::SolidColor;
    c.clearColor = {1, 0, 0, 1};
    c.drawEvery = 3;
  });
  Renderer& r = app->System<Renderer>();
  auto camerasOver = [&](int frames) {
    int n = 0;
    for (int i = 0; i < frames; ++i) {
      Step(1);
      n += r.stats().cameras;
    }
    return n;
  };
  camerasOver(1);
  EXPECT_EQ(camerasOver(6), 6 + 2);
  Texture read(1, 1);
  ASSERT_TRUE(r.ReadPixels(*target, read).ok);
  EXPECT_EQ(read.pixels()[0], 255);
  EXPECT_EQ(read.pixels()[1], 0);
  r.SetOptimizedDrawing(false);
  EXPECT_EQ(camerasOver(6), 12);
  // Turned off and on: drawn at once, its texture may have lost the picture.
  r.SetOptimizedDrawing(true);
  Camera* map = app->Find("Map Camera")->GetComponent<Camera>();
  map->set_enabled(false);
  camerasOver(1);
  map->set_enabled(true);
  camerasOver(1);
  EXPECT_EQ(map->lastDrawnFrame, r.stats().frames - 1);
}

class StaticBatchTest : public test::AppFixture {};

TEST_F(StaticBatchTest, MergesByCellAndLookAndKeepsTheOriginalsNodes) {
  Scene& scene = LoadScene([](Scene&) {});
  SceneNode& parent = scene.CreateNode("Merged");
  MeshPtr box = MakeBox({1, 1, 1});
  std::vector<MeshRenderer*> list;
  auto add = [&](Vec3 at, Color c, bool withLod) {
    SceneNode& n = scene.CreateNode("Box");
    n.SetPositionAndRotation(at, Quat::Euler(0, 90, 0));
    auto& mr = n.AddComponent<MeshRenderer>(box, Material{c});
    if (withLod) mr.lods = {{MakeBox({1, 2, 1}), 80}};
    list.push_back(&mr);
    return &mr;
  };
  Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  add({1, 0, 1}, red, false);
  add({5, 0, 5}, red, false);   // same cell, same look: merged with the first
  add({3, 0, 3}, blue, false);  // another look
  add({70, 0, 1}, red, false);  // another cell
  add({2, 0, 2}, red, true);    // other detail levels
  MeshRenderer* glass = add({4, 0, 4}, {1, 1, 1, 0.5f}, false);  // transparent: left alone
  StaticBatchStats s = BatchStatic(scene, parent, list, 64);
  EXPECT_EQ(s.batches, 4);
  EXPECT_EQ(s.merged, 5);
  EXPECT_TRUE(glass->enabled());
  for (MeshRenderer* mr : list) {
    if (mr != glass) {
      EXPECT_FALSE(mr->enabled());
    }
  }
  ASSERT_EQ(parent.childCount(), 4);
  int withLods = 0, triangles = 0;
  for (int i = 0; i < parent.childCount(); ++i) {
    const MeshRenderer* m = parent.GetChild(i)->GetComponent<MeshRenderer>();
    ASSERT_NE(m, nullptr);
    triangles += m->mesh->triangleCount();
    if (!m->lods.empty()) {
      ++withLods;
      EXPECT_EQ(m->lods[0].distance, 80);
    }
  }
  EXPECT_EQ(withLods, 1);
  EXPECT_EQ(triangles, 5 * box->triangleCount());
  // World positions are baked in: the two merged red boxes span 1..5 (+- 0.5).
  for (int i = 0; i < parent.childCount(); ++i) {
    const MeshRenderer* m = parent.GetChild(i)->GetComponent<MeshRenderer>();
    if (m->mesh->triangleCount() == 2 * box->triangleCount() && m->lods.empty()) {
      EXPECT_NEAR(m->mesh->boundsMin().x, 0.5f, 1e-4f);
      EXPECT_NEAR(m->mesh->boundsMax().z, 5.5f, 1e-4f);
    }
  }
}

}  // namespace
}  // namespace isl
