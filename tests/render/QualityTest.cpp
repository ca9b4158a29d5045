/*
 * Checks the table of quality presets and how the renderer moves between levels. The preset tests
 * read the table directly and need no app; the renderer tests compare its level, preset and shadow
 * map size with that table. The shadow map size is held apart from the level, so the two can
 * disagree until a change asks for both.
 */
#include <gtest/gtest.h>

#include "platform/render/Renderer.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

TEST(QualityPresets, RiseFromLowestToHighest) {
  EXPECT_EQ(QualityPresetFor(0).shadowResolution, 0);  // no shadows at the lowest level
  for (int i = 1; i < kQualityLevelCount; ++i) {
    const QualityPreset& lo = QualityPresetFor(i - 1);
    const QualityPreset& hi = QualityPresetFor(i);
    EXPECT_GE(hi.shadowResolution, lo.shadowResolution) << i;
    EXPECT_GE(hi.shadowDistance, lo.shadowDistance) << i;
    // Draw distance must grow at each level, while the shadow and particle values may stay level
    // between neighbours.
    EXPECT_GT(hi.drawDistance, lo.drawDistance) << i;
    EXPECT_GE(hi.particleMultiplier, lo.particleMultiplier) << i;
    EXPECT_NE(hi.name, lo.name);
  }
  // Comparing addresses shows that an out-of-range level yields the very same end preset, not a
  // copy.
  EXPECT_EQ(&QualityPresetFor(-3), &QualityPresetFor(0));
  EXPECT_EQ(&QualityPresetFor(17), &QualityPresetFor(5));
}

TEST(QualityPresets, ParticleCountsScaleButABurstNeverVanishes) {
  // 10 x 0.25 is 2.5 and gives 3, 2 x 0.25 is 0.5 and still gives 1; zero and negative counts give
  // 0.
  struct Case {
    int count;
    float mult;
    int expected;
  } cases[] = {{10, 1, 10}, {10, 0.25f, 3}, {2, 0.25f, 1}, {1, 0.5f, 1},
               {0, 1, 0},   {-4, 1, 0},     {8, 1.25f, 10}};
  for (const Case& c : cases)
    EXPECT_EQ(ScaledParticleCount(c.count, c.mult), c.expected) << c.count << " x " << c.mult;
}

class RendererQualityTest : public test::AppFixture {};

TEST_F(RendererQualityTest, LevelChangesAtOnceAndTheShadowMapOnlyWhenAsked) {
  Renderer& r = app->System<Renderer>();
  EXPECT_EQ(r.qualityLevel(), 2);
  EXPECT_EQ(r.shadowMapResolution(), QualityPresetFor(2).shadowResolution);
  r.SetQualityLevel(5, false);
  EXPECT_EQ(r.qualityLevel(), 5);
  EXPECT_EQ(r.qualityPreset().drawDistance, QualityPresetFor(5).drawDistance);
  EXPECT_EQ(r.shadowMapResolution(), QualityPresetFor(2).shadowResolution);
  r.SetQualityLevel(5, true);
  EXPECT_EQ(r.shadowMapResolution(), QualityPresetFor(5).shadowResolution);
  // Without the second argument the shadow map follows the level too.
  r.SetQualityLevel(0);
  EXPECT_EQ(r.shadowMapResolution(), 0);
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(RendererQualityTest, OutOfRangeLevelIsClampedWithAWarning) {
  Renderer& r = app->System<Renderer>();
  r.SetQualityLevel(9);
  EXPECT_EQ(r.qualityLevel(), 5);
  EXPECT_TRUE(log.Has("quality level 9 is out of range; using 5"));
  r.SetQualityLevel(-1);
  EXPECT_EQ(r.qualityLevel(), 0);
}

TEST_F(RendererQualityTest, LevelOutlivesASceneLoad) {
  LoadScene([](Scene&) {});
  app->System<Renderer>().SetQualityLevel(4);
  // The level belongs to the renderer, not the scene, so loading again must not reset it.
  app->scenes().LoadSceneNow(0);
  Step();
  EXPECT_EQ(app->System<Renderer>().qualityLevel(), 4);
}

}  // namespace
}  // namespace isl
