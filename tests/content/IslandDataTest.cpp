#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "content/IslandGenerator.hpp"

using namespace isl;
using namespace isl::content;

TEST(IslandDump, Stats) {
  auto t0 = std::chrono::steady_clock::now();
  IslandData d = GenerateIsland();
  auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  std::printf("gen %.1f ms towns %zu buildings %zu rocks %zu trees %zu loot %zu first %zu last %zu seats %zu links %zu min %.1f max %.1f\n",
              ms, d.towns.size(), d.buildings.size(), d.rocks.size(), d.trees.size(), d.loot.size(),
              d.firstZones.size(), d.lastZones.size(), d.seats.size(), d.links.size(),
              d.terrain.MinHeight(), d.terrain.MaxHeight());
  for (auto& t : d.towns) std::printf("town %s (%.0f %.1f %.0f) r %.0f\n", t.name.c_str(), t.center.x, t.center.y, t.center.z, t.radius);
  int perTown[8] = {};
  for (auto& b : d.buildings) if (b.town >= 0) perTown[b.town]++;
  for (int i = 0; i < 8; ++i) std::printf("%d ", perTown[i]);
  std::printf("\nplane %.0f..%.0f land %.0f..%.0f\n", 0.0, d.plane.Length(), d.plane.landFrom, d.plane.landTo);
  int jumps = 0; for (auto& l : d.links) jumps += l.kind == LinkKind::JumpAcross;
  std::printf("jump links %d\n", jumps);
  // ascii map
  for (int j = 0; j < 50; ++j) {
    for (int i = 0; i < 100; ++i) {
      float x = -500 + i * 10 + 5, z = 500 - j * 20 - 10;
      float h = d.TerrainHeight(x, z);
      char c = h < 0 ? '~' : h < 2 ? '.' : h < 8 ? ':' : h < 16 ? '+' : h < 26 ? '#' : '@';
      if (d.TownAt(x, z) >= 0) c = 'T';
      std::putchar(c);
    }
    std::putchar('\n');
  }
}
