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
