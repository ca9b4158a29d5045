// Navigation through the runtime's API against the same Recast/Detour calls
// alone, on a 1,000-unit terrain with 200 buildings: SamplePosition, a
// 300-unit path query, 100 agents following paths for one frame, and the
// navmesh build (cold, and from the cache).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "BenchSupport.hpp"
#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/navigation/NavAgent.hpp"
#include "platform/navigation/NavMeshSurface.hpp"
#include "platform/navigation/NavigationRaw.hpp"
#include "platform/navigation/NavigationWorld.hpp"

namespace {
using namespace isl;

// Times navigation queries, agent movement and navmesh builds in pairs, one through
// NavigationWorld and one through the raw helpers. The benchmarks share one World, built on first
// use, which holds the loaded scene, its agents and the fixed query inputs. The query and agent
// pairs run on the same nav object, and the counters show whether both sides of a pair give
// similar answers. The build benchmarks call BuildForScene on that same object, so they are
// registered after the benchmarks that query it.
std::string DataDir() {
  return (std::filesystem::temp_directory_path() / "isl-bench-navigation").string();
}

// The agent radius and height here match those given to each NavAgent in World. Change both
// together, or the mesh is built for another size of agent.
void BuildScene(Scene& s) {
  bench::BuildIsland(s);
  auto& surface = s.CreateNode("Navigation").AddComponent<NavMeshSurface>();
  surface.settings.agentRadius = 0.4f;
  surface.settings.agentHeight = 1.8f;
}

struct World {
  std::unique_ptr<Application> app;
  std::vector<NavAgent*> agents;
  std::vector<Vec3> starts, goals;
  std::vector<std::pair<Vec3, Vec3>> paths;  // 300 units apart
  std::vector<Vec3> samples;
  NavMeshInput input;

  World() {
    Log::SetEchoToStderr(false);
    // Must run before the Application is made, so that no navmesh cache from an earlier run is
    // left in the folder.
    std::filesystem::remove_all(DataDir());
    AppConfig cfg;
    cfg.dataDir = DataDir();
    app = std::make_unique<Application>(cfg);
    Random rng;
    // The fixed seed gives every run the same starts, goals, paths and samples, as long as the
    // order of the draws below stays the same.
    rng.Seed(5);
    for (int i = 0; i < 100; ++i) {
      float x = rng.Range(-200.0f, 200.0f), z = rng.Range(-200.0f, 200.0f);
      starts.push_back({x, bench::IslandHeight(x, z), z});
      float gx = rng.Range(-200.0f, 200.0f), gz = rng.Range(-200.0f, 200.0f);
      goals.push_back({gx, bench::IslandHeight(gx, gz), gz});
    }
    // The builder reads starts and fills agents through the captured this, so starts must be
    // complete before LoadSceneNow runs it.
    app->scenes().Register(0, "bench", [this](Scene& s) {
      BuildScene(s);
      for (size_t i = 0; i < starts.size(); ++i) {
        SceneNode& n = s.CreateNode("Agent" + std::to_string(i));
        n.set_position(starts[i]);
        auto& a = n.AddComponent<NavAgent>();
        a.radius = 0.4f;
        a.height = 1.8f;
        // A borrowed pointer: the node holds the component. agents[i], starts[i] and goals[i]
        // belong together, which the resets rely on.
        agents.push_back(&a);
      }
    });
    app->scenes().LoadSceneNow(0);
    // Collected once from the loaded scene, so the raw build works on the same geometry without
    // timing its collection.
    input = NavigationWorld::CollectInput(app->activeScene());
    for (size_t i = 0; i < agents.size(); ++i) agents[i]->SetDestination(goals[i]);
    app->System<NavigationWorld>().Animate(0.0f);
    for (int i = 0; i < 256; ++i) {
      float x = rng.Range(-300.0f, 300.0f), z = rng.Range(-300.0f, 300.0f);
      float a = rng.Range(0.0f, 2 * kPi);
      Vec3 from{x, bench::IslandHeight(x, z), z};
      float tx = x + 300 * std::cos(a), tz = z + 300 * std::sin(a);
      // Keeps the goal on the terrain, which can shorten a path: from x = 300 heading along +x,
      // 600 becomes 490 and the goal is only 190 units away.
      tx = Clamp(tx, -490.0f, 490.0f);
      tz = Clamp(tz, -490.0f, 490.0f);
      paths.push_back({from, {tx, bench::IslandHeight(tx, tz), tz}});
      float sx = rng.Range(-480.0f, 480.0f), sz = rng.Range(-480.0f, 480.0f);
      // Points lie up to 3 units above the terrain height, within the distance of 4 that both
      // sample benchmarks pass.
      samples.push_back({sx, bench::IslandHeight(sx, sz) + rng.Range(0.0f, 3.0f), sz});
    }
  }
  NavigationWorld& nav() { return app->System<NavigationWorld>(); }
};

// The static is built by whichever benchmark runs first. Each one calls this before its timed
// loop, so the set-up is not measured.
World& TheWorld() {
  static World w;
  return w;
}

void SampleOurs(benchmark::State& st) {
  World& w = TheWorld();
  size_t i = 0, found = 0;
  // The mask wraps the index over the 256 samples (i = 256 reads entry 0 again) and works only
  // while the count is a power of two.
  for (auto _ : st) found += w.nav().SamplePosition(w.samples[i++ & 255], 4.0f, -1).hit;
  st.counters["found%"] = 100.0 * found / st.iterations();
}

void SampleRaw(benchmark::State& st) {
  World& w = TheWorld();
  size_t i = 0, found = 0;
  for (auto _ : st) found += raw::DetourNearestPoly(w.nav(), w.samples[i++ & 255], 4.0f);
  st.counters["found%"] = 100.0 * found / st.iterations();
}

void PathOurs(benchmark::State& st) {
  World& w = TheWorld();
  size_t i = 0, corners = 0;
  NavMeshPath path;
  for (auto _ : st) {
    auto& p = w.paths[i++ & 255];
    w.nav().CalculatePath(p.first, p.second, -1, path);
    corners += path.corners.size();
  }
  // The mean number of corners per query. A gap between the two sides would mean that they are not
  // finding the same paths.
  st.counters["corners"] = double(corners) / st.iterations();
}

void PathRaw(benchmark::State& st) {
  World& w = TheWorld();
  size_t i = 0, corners = 0;
  for (auto _ : st) {
    auto& p = w.paths[i++ & 255];
    corners += raw::DetourPath(w.nav(), p.first, p.second);
  }
  st.counters["corners"] = double(corners) / st.iterations();
}

// Every 600 frames (10 s, about 35 units of a ~200-unit walk) the agents go
// back to their starts, so every timed frame has 100 agents on the way.
void ResetOurs(World& w) {
  for (size_t i = 0; i < w.agents.size(); ++i) {
    // The warp comes before the new destination, so the path starts from the agent's start and not
    // from where its walk had got to.
    w.agents[i]->Warp(w.starts[i]);
    w.agents[i]->SetDestination(w.goals[i]);
  }
  w.nav().Animate(0.0f);  // the paths, outside the timing
}

void AgentsOurs(benchmark::State& st) {
  World& w = TheWorld();
  int frame = 0;
  ResetOurs(w);
  for (auto _ : st) {
    // The reset comes before the step, so the first one follows 599 timed frames and later ones
    // follow 600.
    if (++frame % 600 == 0) {
      st.PauseTiming();
      ResetOurs(w);
      st.ResumeTiming();
    }
    w.nav().Animate(1.0f / 60.0f);
  }
  int moving = 0;
  // Looks at the velocities left by the last frame only; a count well below 100 means that many
  // agents were standing still.
  for (NavAgent* a : w.agents) moving += a->velocity().Length() > 0.1f;
  st.counters["moving"] = moving;
}

void AgentsRaw(benchmark::State& st) {
  World& w = TheWorld();
  // These agents are made from the same starts and goals but are separate from the scene's
  // NavAgents, which this benchmark leaves alone.
  auto agents = raw::MakeDetourAgents(w.nav(), w.starts, w.goals);
  int frame = 0;
  for (auto _ : st) {
    if (++frame % 600 == 0) {
      st.PauseTiming();
      agents = raw::MakeDetourAgents(w.nav(), w.starts, w.goals);
      st.ResumeTiming();
    }
    raw::StepDetourAgents(*agents, 1.0f / 60.0f, 3.5f);
  }
}

void BuildCold(benchmark::State& st) {
  World& w = TheWorld();
  for (auto _ : st) {
    st.PauseTiming();
    // Without the file the next build can't load from the cache. The name must match what
    // BuildForScene writes for this scene; removing a file that is not there is no error.
    std::filesystem::remove(DataDir() + "/navmesh-bench.bin");
    st.ResumeTiming();
    w.nav().BuildForScene(w.app->activeScene());
  }
  st.counters["tiles"] = w.nav().lastBuild().tiles;
  st.counters["polys"] = w.nav().lastBuild().polygons;
}

void BuildCached(benchmark::State& st) {
  World& w = TheWorld();
  // An untimed build first, so that the cache file exists even when a filter leaves out the cold
  // benchmark.
  w.nav().BuildForScene(w.app->activeScene());
  for (auto _ : st) w.nav().BuildForScene(w.app->activeScene());
  if (!w.nav().lastBuild().fromCache) st.SkipWithError("cache not used");
}

void BuildRaw(benchmark::State& st) {
  World& w = TheWorld();
  int tiles = 0;
  for (auto _ : st) tiles = raw::RecastBuild(w.input);
  st.counters["tiles"] = tiles;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("SamplePosition/ours", SampleOurs);
  benchmark::RegisterBenchmark("SamplePosition/raw", SampleRaw);
  benchmark::RegisterBenchmark("Path300/ours", PathOurs)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Path300/raw", PathRaw)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Agents100Frame/ours", AgentsOurs)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Agents100Frame/raw", AgentsRaw)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("NavMeshBuildCold/ours", BuildCold)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
  benchmark::RegisterBenchmark("NavMeshBuildCold/raw", BuildRaw)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
  benchmark::RegisterBenchmark("NavMeshBuildFromCache", BuildCached)->Unit(benchmark::kMillisecond);
  return isl::bench::RunWithRatios(argc, argv);
}
