/*
 * Runs a particle effect on the app's stepped clock and checks how many particles exist, where
 * they are and when the effect ends. The fixture gives each test one effect node and a known
 * quality level, because that level scales bursts and the particle budget. Emitting and being
 * alive are separate states: an effect can stop playing while its particles drain.
 */
#include <gtest/gtest.h>

#include "platform/render/ParticleSystem.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/scene/Scene.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

class ParticleTest : public test::AppFixture {
 protected:
  // The setup runs right after the component is added, so its values hold before anything is
  // emitted, and it may replace the lifetime set here.
  ParticleSystem& Make(std::function<void(ParticleSystem&)> setup = nullptr) {
    ParticleSystem* ps = nullptr;
    LoadScene([&](Scene& s) {
      SceneNode& n = s.CreateNode("Effect");
      n.set_localPosition({0, 1, 0});
      ps = &n.AddComponent<ParticleSystem>();
      ps->startLifetime = 0.5f;  // each particle lives 0.4 to 0.6 s
      if (setup) setup(*ps);
    });
    app->System<Renderer>().SetQualityLevel(3);  // multiplier 1
    return *ps;
  }
};

TEST_F(ParticleTest, BurstIsAliveUntilItsLastParticleDies) {
  ParticleSystem& ps = Make();
  Step();
  EXPECT_FALSE(ps.IsAlive());
  ps.Emit(5);
  EXPECT_EQ(ps.particleCount(), 5);
  EXPECT_TRUE(ps.IsAlive());
  Step(20);  // 0.33 s: all still young
  EXPECT_EQ(ps.particleCount(), 5);
  // Thirty more steps end at about 0.83 s, past the longest lifetime of 0.6 s.
  EXPECT_TRUE(StepUntil([&] { return !ps.IsAlive(); }, 30));
  EXPECT_GE(app->time().time(), 0.4);
  EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleTest, ParticlesMoveAlongTheNodesForwardAndFall) {
  ParticleSystem& ps = Make([](ParticleSystem& p) {
    p.spreadAngle = 0;
    p.startSpeed = 10;
    p.speedVariation = 0;
    p.gravityModifier = 1;
    p.startLifetime = 5;
  });
  ps.node().set_localEulerAngles({0, 90, 0});  // forward is +x
  ps.Emit(1);
  Step(30);  // half a second
  const Particle& p = ps.particles().at(0);
  EXPECT_NEAR(p.position.x, 5, 0.1f);
  // Half a second of ordinary gravity is a drop of about 1.2 m from the starting height of 1.
  EXPECT_LT(p.position.y, 1 - 1.0f);  // fell more than a metre
  EXPECT_NEAR(p.position.z, 0, 1e-3f);
}

TEST_F(ParticleTest, PlayEmitsForItsDurationThenDrainsUnlessLooping) {
  ParticleSystem& ps = Make([](ParticleSystem& p) {
    p.emissionRate = 60;
    p.duration = 0.5f;
    p.startLifetime = 0.3f;
  });
  ps.Play();
  Step(15);
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_GT(ps.particleCount(), 5);
  // 35 steps are about 0.58 s, just past the 0.5 s duration, so the last particles emitted are
  // still young.
  Step(20);  // past the duration: no longer emitting, particles draining
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_TRUE(ps.IsAlive());
  EXPECT_TRUE(StepUntil([&] { return !ps.IsAlive(); }, 40));

  ps.looping = true;
  ps.Play();
  // Two seconds, four times the duration, so only looping can keep it playing.
  Step(120);
  EXPECT_TRUE(ps.isPlaying());
  // Stop ends the emission but leaves living particles; Clear removes them at once.
  ps.Stop();
  EXPECT_TRUE(ps.IsAlive());
  ps.Clear();
  EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleTest, TimeScaleZeroFreezesParticles) {
  ParticleSystem& ps = Make();
  ps.Emit(3);
  app->time().set_timeScale(0);
  Step(120);
  EXPECT_EQ(ps.particleCount(), 3);
  app->time().set_timeScale(1);
  EXPECT_TRUE(StepUntil([&] { return !ps.IsAlive(); }, 60));
}

TEST_F(ParticleTest, QualityScalesBurstsAndBudget) {
  ParticleSystem& ps = Make([](ParticleSystem& p) { p.maxParticles = 40; });
  Renderer& r = app->System<Renderer>();
  r.SetQualityLevel(0);  // a quarter
  ps.Emit(20);
  EXPECT_EQ(ps.particleCount(), 5);
  ps.Emit(100);
  // A quarter of 100 would be 25, but five are already alive and the budget of 10 leaves room for
  // five more.
  EXPECT_EQ(ps.particleCount(), 10);  // budget 40 x 0.25
  ps.Clear();
  r.SetQualityLevel(5);
  ps.Emit(20);
  // The multiplier here is 1.25, which also lifts the budget to 50.
  EXPECT_EQ(ps.particleCount(), 25);
}

TEST_F(ParticleTest, CloneStartsEmptyAndOriginalKeepsItsParticles) {
  ParticleSystem& ps = Make([](ParticleSystem& p) { p.startSpeed = 7; });
  ps.Emit(4);
  SceneNode& copy = app->Instantiate(ps.node());
  Step();
  auto* cps = copy.GetComponent<ParticleSystem>();
  ASSERT_NE(cps, nullptr);
  EXPECT_EQ(cps->startSpeed, 7);
  EXPECT_EQ(cps->particleCount(), 0);
  EXPECT_EQ(ps.particleCount(), 4);
  // The copy has to register with the renderer itself, next to the original.
  EXPECT_EQ(app->System<Renderer>().particleSystems().size(), 2u);
}

}  // namespace
}  // namespace isl
