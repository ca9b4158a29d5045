// Physics through the runtime's API against the same Bullet call alone:
// 50-unit ray casts and 40-unit sphere casts (radius 0.25) over a 1,000-unit
// terrain with 200 buildings, and one physics step of 100 capsule characters
// standing and walking.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "BenchSupport.hpp"
#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/PhysicsRaw.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"

namespace {
using namespace isl;

// Times ray casts, shape sweeps and simulation steps in Bullet, through PhysicsWorld and through
// raw helpers that take the same PhysicsWorld. One World, built on first use, holds the scene, 100
// settled characters and 4,096 fixed casts. The cast benchmarks only query, while the step
// benchmarks move the shared bodies and leave them changed for whatever runs next. That is why
// main registers the casts first and the walking steps last.
struct World {
  std::unique_ptr<Application> app;
  std::vector<RigidBody*> bodies;
  struct Cast {
    Vec3 from, dir;
  };
  std::vector<Cast> casts;

  World() {
    Log::SetEchoToStderr(false);
    AppConfig cfg;
    cfg.dataDir = (std::filesystem::temp_directory_path() / "isl-bench-physics").string();
    app = std::make_unique<Application>(cfg);
    app->scenes().Register(0, "bench", [this](Scene& s) {
      bench::BuildIsland(s);
      Random rng;
      rng.Seed(7);
      for (int i = 0; i < 100; ++i) {
        float x = rng.Range(-40.0f, 40.0f), z = rng.Range(-40.0f, 40.0f);
        SceneNode& n = s.CreateNode("Character" + std::to_string(i));
        // Starts 5 cm above the terrain height, so the capsule drops onto the ground instead of
        // beginning inside it.
        n.set_position({x, bench::IslandHeight(x, z) + 0.05f, z});
        // Half the height of 1.8 is 0.9, so with its centre at 0.9 the capsule's lowest point is
        // at the node's own position, the feet.
        n.AddComponent<CapsuleCollider>(0.4f, 1.8f, Vec3{0, 0.9f, 0});
        auto& rb = n.AddComponent<RigidBody>();
        rb.set_mass(70);
        // Keeps the capsule upright; a free one would tip over when it is pushed or stands on a
        // slope.
        rb.set_freezeRotation(true);
        bodies.push_back(&rb);
      }
    });
    app->scenes().LoadSceneNow(0);
    // Let the characters settle onto the ground.
    for (int i = 0; i < 200; ++i) app->System<PhysicsWorld>().FixedStep(0.02f);
    Random rng;
    // A generator of its own, so changing how the scene draws its numbers does not change the
    // casts.
    rng.Seed(99);
    for (int i = 0; i < 4096; ++i) {
      float x = rng.Range(-480.0f, 480.0f), z = rng.Range(-480.0f, 480.0f);
      // The short sweeps subtract this same 1.6 to get back to the ground, so the two must change
      // together.
      Vec3 from{x, bench::IslandHeight(x, z) + 1.6f, z};
      Vec3 dir{rng.Range(-1.0f, 1.0f), rng.Range(-0.3f, 0.1f), rng.Range(-1.0f, 1.0f)};
      // Unit length matters to the raw casts, which multiply dir by the distance to find their end
      // point.
      casts.push_back({from, dir.Normalized()});
    }
  }
  PhysicsWorld& physics() { return app->System<PhysicsWorld>(); }
};

World& TheWorld() {
  static World w;
  return w;
}

void RaycastOurs(benchmark::State& st) {
  World& w = TheWorld();
  size_t i = 0, hits = 0;
  RaycastHit hit;
  for (auto _ : st) {
    // The mask wraps over the 4,096 casts, so that count must stay a power of two.
    auto& c = w.casts[i++ & 4095];
    hits += w.physics().Raycast(c.from, c.dir, hit, 50.0f, Layers::kDefaultRaycast);
  }
  st.counters["hit%"] = 100.0 * hits / st.iterations();
}

void RaycastRaw(benchmark::State& st) {
  World& w = TheWorld();
  size_t i = 0, hits = 0;
  for (auto _ : st) {
    auto& c = w.casts[i++ & 4095];
    // The raw call takes two end points where Raycast takes a direction and a length; from + dir *
    // 50 describes the same ray.
    hits += raw::BulletRayTest(w.physics(), c.from, c.from + c.dir * 50.0f);
  }
  st.counters["hit%"] = 100.0 * hits / st.iterations();
}

void SphereCastOurs(benchmark::State& st) {
  World& w = TheWorld();
  size_t i = 0, hits = 0;
  RaycastHit hit;
  for (auto _ : st) {
    auto& c = w.casts[i++ & 4095];
    hits += w.physics().SphereCast(c.from, 0.25f, c.dir, hit, 40.0f, Layers::kDefaultRaycast);
  }
  st.counters["hit%"] = 100.0 * hits / st.iterations();
}

void SphereCastRaw(benchmark::State& st) {
  World& w = TheWorld();
  size_t i = 0, hits = 0;
  for (auto _ : st) {
    auto& c = w.casts[i++ & 4095];
    hits += raw::BulletSphereSweep(w.physics(), c.from, c.from + c.dir * 40.0f, 0.25f);
  }
  st.counters["hit%"] = 100.0 * hits / st.iterations();
}

// A character's collide-and-slide step: a 6 cm capsule sweep along the ground.
void ShortCapsuleSweepOurs(benchmark::State& st) {
  World& w = TheWorld();
  size_t i = 0, hits = 0;
  RaycastHit hit;
  for (auto _ : st) {
    auto& c = w.casts[i++ & 4095];
    // Goes from eye height back to the terrain and up 1 cm, so the sweep does not start in contact
    // with the ground.
    Vec3 feet = c.from - Vec3{0, 1.6f, 0} + Vec3{0, 0.01f, 0};
    Vec3 dir{c.dir.x, 0, c.dir.z};
    // The two points are the centres of the end spheres. With radius 0.39 the capsule reaches from
    // 0.01 to 1.79 above feet, just inside a character's own 0.4 by 1.8 capsule.
    hits += w.physics().CapsuleCast(feet + Vec3{0, 0.4f, 0}, feet + Vec3{0, 1.4f, 0}, 0.39f, dir,
                                    hit, 0.06f, Layers::kDefaultRaycast);
  }
  st.counters["hit%"] = 100.0 * hits / st.iterations();
}

void ShortCapsuleSweepRaw(benchmark::State& st) {
  World& w = TheWorld();
  size_t i = 0, hits = 0;
  for (auto _ : st) {
    auto& c = w.casts[i++ & 4095];
    Vec3 feet = c.from - Vec3{0, 1.6f, 0} + Vec3{0, 0.01f, 0};
    // Dropping y leaves a vector shorter than 1 for any sloping cast, so it is made unit length
    // again; otherwise the sweep would cover less than 0.06.
    Vec3 dir = Vec3{c.dir.x, 0, c.dir.z}.Normalized();
    // The same capsule given by its centre: 0.9 is midway between 0.4 and 1.4, and 1.0 is the
    // distance between those two.
    hits += raw::BulletCapsuleSweep(w.physics(), feet + Vec3{0, 0.9f, 0},
                                    feet + Vec3{0, 0.9f, 0} + dir * 0.06f, 0.39f, 1.0f);
  }
  st.counters["hit%"] = 100.0 * hits / st.iterations();
}

void ShortSphereSweepRaw(benchmark::State& st) {
  World& w = TheWorld();
  size_t i = 0, hits = 0;
  for (auto _ : st) {
    auto& c = w.casts[i++ & 4095];
    Vec3 feet = c.from - Vec3{0, 1.6f, 0} + Vec3{0, 0.01f, 0};
    Vec3 dir = Vec3{c.dir.x, 0, c.dir.z}.Normalized();
    // Sweeps only the capsule's lower end sphere, over the same distance, to show how much of the
    // cost comes from the capsule shape.
    hits += raw::BulletSphereSweep(w.physics(), feet + Vec3{0, 0.4f, 0},
                                   feet + Vec3{0, 0.4f, 0} + dir * 0.06f, 0.39f);
  }
  st.counters["hit%"] = 100.0 * hits / st.iterations();
}

void StepOurs(benchmark::State& st, bool walking) {
  World& w = TheWorld();
  // Starts at 0 on each call, so every run of the benchmark walks the same pattern.
  int tick = 0;
  for (auto _ : st) {
    if (walking) {
      // The direction flips every 50 steps, or 1 s of simulated time: ticks 1 to 49 go along -x,
      // 50 to 99 along +x. Each leg is about 1.5 units, so the characters stay near their places.
      Vec3 v = (++tick / 50) % 2 ? Vec3{1.5f, 0, 0} : Vec3{-1.5f, 0, 0};
      for (RigidBody* b : w.bodies) b->set_velocity(v);
    }
    w.physics().FixedStep(0.02f);
  }
}

void StepRaw(benchmark::State& st, bool walking) {
  World& w = TheWorld();
  int tick = 0;
  for (auto _ : st) {
    if (walking)
      raw::BulletSetVelocities(w.physics(),
                               (++tick / 50) % 2 ? Vec3{1.5f, 0, 0} : Vec3{-1.5f, 0, 0});
    raw::BulletStep(w.physics(), 0.02f);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("Raycast50/ours", RaycastOurs);
  benchmark::RegisterBenchmark("Raycast50/raw", RaycastRaw);
  benchmark::RegisterBenchmark("SphereCast40_r0.25/ours", SphereCastOurs);
  benchmark::RegisterBenchmark("SphereCast40_r0.25/raw", SphereCastRaw);
  benchmark::RegisterBenchmark("CapsuleSweep0.06/ours", ShortCapsuleSweepOurs);
  benchmark::RegisterBenchmark("CapsuleSweep0.06/raw", ShortCapsuleSweepRaw);
  benchmark::RegisterBenchmark("SphereSweep0.06/raw", ShortSphereSweepRaw);
  // Standing first: the bodies are asleep until walking wakes them.
  benchmark::RegisterBenchmark("Step100CapsulesStanding/ours", StepOurs, false)
      ->Unit(benchmark::kMicrosecond);
  // Runs on the bodies as the benchmark before it left them. The last argument reaches the
  // function as walking.
  benchmark::RegisterBenchmark("Step100CapsulesStanding/raw", StepRaw, false)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Step100CapsulesWalking/ours", StepOurs, true)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Step100CapsulesWalking/raw", StepRaw, true)
      ->Unit(benchmark::kMicrosecond);
  return isl::bench::RunWithRatios(argc, argv);
}
