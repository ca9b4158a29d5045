// The island as data, generated from a seed: terrain heights rising from a sea
// (beaches, hills, flat town plateaus), towns and houses, rocks and trees,
// loot points, safe-zone circle candidates, the plane's route with the bots'
// seat points, and the navigation links the buildings ask for. The same seed
// gives the same island, value for value.
//
// World frame: the island's middle is the origin, x east, z north, y up; the
// sea surface is at y = seaLevel. Units are metres.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/BuildingLayout.hpp"
#include "content/TerrainGrid.hpp"

namespace isl::content {

/// The shipped map's seed.
constexpr uint64_t kDefaultIslandSeed = 0x15'1A'4DF'A11ULL;

struct IslandSettings {
  uint64_t seed = kDefaultIslandSeed;
  float size = 1000;     // terrain side, metres
  int resolution = 257;  // height samples per side
  float seaLevel = 0;
  int townCount = 5;
  int scatteredHouses = 26;
  int rockCount = 160;
  int treeCount = 650;
  int seatCount = 32;       // bots' seat points along the plane's route
  float planeHeight = 300;  // flight altitude
  float planeSpeed = 35;    // metres per second, the drop system's default
};

struct Town {
  std::string name;
  Vec3 center;    // on the plateau
  float radius;   // flat within this distance of the centre
  float heading;  // degrees: the direction of the main street
};

struct PlacedBuilding {
  BuildingLayout layout;
  Vec3 position;  // local origin in the world: the footprint centre on the ground
  float yaw = 0;  // degrees, a multiple of 90 relative to its town's heading
  int town = -1;  // index into towns, -1 for a house in the open
  Quat rotation() const { return Quat::Euler(0, yaw, 0); }
  Vec3 ToWorld(Vec3 local) const { return position + rotation() * local; }
  Vec3 DirToWorld(Vec3 local) const { return rotation() * local; }
  /// Radius of a circle around `position` that holds the whole plot.
  float PlotRadius() const { return layout.plotHalfSize.Length(); }
};

enum class PropKind { Rock, Pine, BroadTree, Bush };
struct Prop {
  PropKind kind = PropKind::Rock;
  Vec3 position;  // base on the ground
  float yaw = 0;
  float scale = 1;
  int variant = 0;
  /// Radius of the solid part at this scale (trunk for trees), for colliders.
  float SolidRadius() const;
};

struct LootPoint {
  Vec3 position;
  int building = -1;  // -1: in a town square
  bool inside = false;
};

struct ZoneCircleCandidate {
  Vec3 center;
  float radius = 0;
  int town = -1;
};

struct PlaneRoute {
  Vec3 start;  // off the coast, at the flight altitude
  Vec3 end;
  float speed = 35;
  /// Distances along the route (from start) where it crosses the coast.
  float landFrom = 0, landTo = 0;
  Vec3 PointAt(float distance) const;
  float Length() const { return Distance(start, end); }
};

struct SeatPoint {
  Vec3 position;        // where a bot waits and starts its descent
  float jumpDelay = 0;  // seconds from the match start to its parachute opening
};

/// A navigation link in world space.
struct NavLink {
  LinkKind kind = LinkKind::DropDown;
  Vec3 start, end;
  bool bidirectional = false;
  int building = -1;
};

struct IslandData {
  IslandSettings settings;
  TerrainGrid terrain;
  Vec3 middle;  // the island's middle on the ground
  std::vector<Town> towns;
  std::vector<PlacedBuilding> buildings;
  std::vector<Prop> rocks;
  std::vector<Prop> trees;  // pines, broad trees and bushes
  std::vector<LootPoint> loot;
  std::vector<ZoneCircleCandidate> firstZones;  // radius 330-400 around the middle
  std::vector<ZoneCircleCandidate> lastZones;   // radius 30-60 in towns
  PlaneRoute plane;
  std::vector<SeatPoint> seats;
  std::vector<NavLink> links;

  float TerrainHeight(float x, float z) const { return terrain.HeightAt(x, z); }
  /// Dry ground: the terrain stands above the sea here.
  bool IsLand(float x, float z, float margin = 0.3f) const;
  /// Index of the town whose plateau holds (x, z), or -1.
  int TownAt(float x, float z) const;
};

IslandData GenerateIsland(const IslandSettings& settings = {});

}  // namespace isl::content
