// Shared pieces of the runtime benchmarks: a test island (1,000 x 1,000-unit
// terrain with 200 box buildings) and a reporter that prints, after the run,
// each "<case>/ours" time against its "<case>/raw" time as a ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BenchOptions.hpp"
#include "platform/core/Random.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/TerrainCollider.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::bench {

inline float IslandHeight(float x, float z) {
  return 12.0f * std::sin(x / 37.0f) * std::cos(z / 53.0f) + 6.0f * std::sin(x / 11.0f + z / 17.0f);
}

struct Island {
  std::vector<Vec3> buildings;  // box centres
};

/// Terrain of 201 x 201 samples 5 units apart over [-500, 500]^2 and 200
/// 8 x 6 x 8 boxes standing on it, placed from a fixed seed.
inline Island BuildIsland(Scene& s) {
  Island out;
  SceneNode& t = s.CreateNode("Terrain");
  t.set_tag("Ground");
  t.set_position({-500, 0, -500});
  const int res = 201;
  std::vector<float> h(res * res);
  for (int z = 0; z < res; ++z)
    for (int x = 0; x < res; ++x) h[z * res + x] = IslandHeight(-500.0f + x * 5, -500.0f + z * 5);
  t.AddComponent<TerrainCollider>(res, res, Vec3{1000, 0, 1000}, std::move(h));
  Random rng;
  rng.Seed(1234);
  for (int i = 0; i < 200; ++i) {
    float x = rng.Range(-450.0f, 450.0f), z = rng.Range(-450.0f, 450.0f);
    float base = IslandHeight(x, z);
    for (float dx : {-4.0f, 4.0f})
      for (float dz : {-4.0f, 4.0f}) base = std::min(base, IslandHeight(x + dx, z + dz));
    SceneNode& b = s.CreateNode("Building" + std::to_string(i));
    b.set_position({x, base + 3, z});
    b.AddComponent<BoxCollider>(Vec3{8, 6, 8});
    out.buildings.push_back(b.position());
  }
  return out;
}

/// Console output as usual, then "case: ours X, raw Y, overhead Z x" lines.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      std::string name = r.benchmark_name();
      times_[name] = r.GetAdjustedRealTime();
      units_[name] = benchmark::GetTimeUnitString(r.time_unit);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nOverhead of the runtime's API over the bare library call:\n");
    for (auto& [name, ours] : times_) {
      auto pos = name.find("/ours");
      if (pos == std::string::npos) continue;
      std::string raw = name.substr(0, pos) + "/raw" + name.substr(pos + 5);
      auto it = times_.find(raw);
      if (it == times_.end()) continue;
      std::printf("  %-40s ours %10.3f %s   raw %10.3f %s   ratio %.2f\n",
                  name.substr(0, pos).c_str(), ours, units_[name].c_str(), it->second,
                  units_[raw].c_str(), ours / it->second);
    }
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, std::string> units_;
};

inline int RunWithRatios(int argc, char** argv) {
  InitializeBenchmarks(&argc, argv, argv[0]);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace isl::bench
