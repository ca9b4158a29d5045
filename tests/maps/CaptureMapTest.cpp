/*
 * Builds scenes with a top-down camera and checks the minimap snapshot that CaptureMap writes,
 * along with the reasons it gives when it writes none. The camera draws into a texture, CaptureMap
 * is given that same texture, and the result is a PNG in the test's temporary folder, which is
 * decoded again to check size and colour. One test leaves CaptureMap out and reads the drawn
 * texture directly. Tests that need pixels ask the renderer for graphics before loading their
 * scene, and skip when there are none.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "maps/CaptureMap.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshFactory.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/Png.hpp"
#include "platform/render/Renderer.hpp"
#include "support/TestApp.hpp"

using namespace isl;
using isl::test::AppFixture;

namespace {
// A top-down orthographic camera over a red ground into a 64 x 48 target.
CaptureMap& BuildMinimap(Scene& s) {
  SceneNode& ground = s.CreateNode("Ground");
  ground.AddComponent<MeshRenderer>(MakeBox({100, 1, 100}), Material{Color::Red(), true});
  SceneNode& cam = s.CreateNode("MiniMapCamera");
  cam.set_position({0, 80, 0});
  cam.set_rotation(Quat::Euler(90, 0, 0));
  auto& c = cam.AddComponent<Camera>();
  c.orthographic = true;
  // The size is half the view's height, so the view spans 40 units down and 40 x 64 / 48 = 53.3
  // across. The ground is larger than both, so red fills the picture.
  c.orthographicSize = 20;
  c.targetTexture = std::make_shared<Texture>(64, 48, true);
  auto& cap = cam.AddComponent<CaptureMap>();
  // Both fields must hold the same texture, or the snapshot would not show what this camera draws.
  cap.rt = c.targetTexture;
  return cap;
}
}  // namespace

using CaptureMapTest = AppFixture;

TEST_F(CaptureMapTest, WritesTheMinimapOnceAtSceneStart) {
  // This call also creates the context. The fixture is headless and the snapshot makes none
  // itself, so without it no file would be written.
  if (!app->System<Renderer>().EnsureGraphics()) GTEST_SKIP() << "no GL context can be made here";
  CaptureMap* cap = nullptr;
  LoadScene([&](Scene& s) { cap = &BuildMinimap(s); });
  Step(3);
  std::string path = dir.path + "/MiniMap.png";
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(log.Count("✔ MiniMap Saved At: " + path), 1);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadFileBytes(path, bytes).ok);
  PixelImage img;
  ASSERT_TRUE(DecodePNG(bytes, img).ok);
  EXPECT_EQ(img.width, 64);
  EXPECT_EQ(img.height, 48);
  EXPECT_EQ(img.channels, 3);  // 24-bit RGB
  // Row 24, column 32 is the middle of 64 x 48; at three bytes a pixel it starts at byte 4704.
  const uint8_t* mid = &img.pixels[(24 * 64 + 32) * 3];
  EXPECT_GT(mid[0], 200);  // the red ground seen from above
  EXPECT_LT(mid[1], 60);
}

TEST_F(CaptureMapTest, UnwritableTargetGivesOneWarningAndNoCrash) {
  if (!app->System<Renderer>().EnsureGraphics()) GTEST_SKIP() << "no GL context can be made here";
  // A folder where the file should go: it cannot be replaced.
  std::filesystem::create_directories(dir.path + "/MiniMap.png");
  LoadScene([&](Scene& s) { BuildMinimap(s); });
  Step(3);
  EXPECT_EQ(log.CountContaining("MiniMap not saved: "), 1);
  EXPECT_FALSE(log.HasContaining("MiniMap Saved At"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path + "/MiniMap.png"));
}

// Graphics are not requested here, yet the message names the texture: the texture check has to
// come before the headless one.
TEST_F(CaptureMapTest, MissingRenderTextureIsReported) {
  LoadScene([&](Scene& s) { s.CreateNode("Cam").AddComponent<CaptureMap>(); });
  Step(2);
  EXPECT_EQ(log.CountContaining("MiniMap not saved: no render texture"), 1);
}

// A top-down map sees the far coast: sideways distance does not cull or fog it.
TEST_F(CaptureMapTest, OrthographicMapViewDrawsFarSidewaysObjects) {
  Renderer& renderer = app->System<Renderer>();
  if (!renderer.EnsureGraphics()) GTEST_SKIP() << "no GL context can be made here";
  TexturePtr rt = std::make_shared<Texture>(64, 64, true);
  LoadScene([&](Scene& s) {
    SceneNode& far = s.CreateNode("FarHouse");
    far.set_position({400, 0, 0});
    far.AddComponent<MeshRenderer>(MakeBox({40, 4, 40}), Material{Color::Red(), true});
    SceneNode& cam = s.CreateNode("MapCamera");
    cam.set_position({0, 115, 0});
    cam.set_rotation(Quat::Euler(90, 0, 0));
    auto& c = cam.AddComponent<Camera>();
    c.orthographic = true;
    c.orthographicSize = 500;
    // The house is 400 units to the side, twice the far plane, but only about 115 deep along the
    // view. Culling by straight distance would lose it, culling by depth keeps it.
    c.farClipPlane = 200;
    c.drawFog = false;
    c.clearFlags = CameraClear::SolidColor;
    c.clearColor = Color::Black();
    c.targetTexture = rt;
  });
  Texture out(64, 64);
  ASSERT_TRUE(renderer.ReadPixels(*rt, out).ok);
  // x = 400 of [-500, 500] lands at column 57.6.
  const uint8_t* px = &out.pixels()[(32 * 64 + 57) * 4];
  // A pixel covers 1000 / 64 = 15.6 units. The house reaches from x = 380 to 420, columns 56.3 to
  // 58.9, so column 57 lies wholly inside it.
  EXPECT_GT(px[0], 200);
  EXPECT_LT(px[1], 40);
}

TEST_F(CaptureMapTest, AHeadlessRunMakesNoGraphicsContextForTheSnapshot) {
  // Headless and nobody asked for drawing: the snapshot is not saved, and no
  // offscreen context (hundreds of megabytes) is made for it.
  ASSERT_TRUE(app->config().headless);
  // The scene does have its render texture, so the missing context is the one reason left for not
  // saving.
  LoadScene([](Scene& s) { BuildMinimap(s); });
  Step(3);
  EXPECT_FALSE(app->System<Renderer>().hasGraphics());
  EXPECT_EQ(log.Count("MiniMap not saved: a headless run draws nothing (no graphics context)"), 1);
  EXPECT_FALSE(log.HasContaining("MiniMap Saved At"));
}
