// The generated island as data: determinism, terrain, towns, buildings, spawn
// points and navigation links.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "content/IslandGenerator.hpp"

using namespace isl;
using namespace isl::content;

namespace {

// Generates the default island on first use and shares it between the tests, which saves repeating
// the work. It is const, so no test can disturb another through it.
const IslandData& Shipped() {
  static const IslandData d = GenerateIsland();
  return d;
}

// Distance on the ground plane; height is ignored, so points on a roof and below it can be at
// distance 0.
float Horizontal(Vec3 a, Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

// Uses heights that can be worked out by hand: sample (i, j) holds 2i + 10j, so the surface rises
// 0.2 per metre along x and 1 per metre along z.
TEST(TerrainGridTest, HeightQueriesInterpolateTheGridAndClampAtItsEdge) {
  TerrainGrid hf(3, 20);  // samples at -10, 0, 10
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) hf.At(i, j) = float(i * 2 + j * 10);
  // Three samples span 20 metres with two cells between them: 20 / 2 = 10.
  EXPECT_FLOAT_EQ(hf.cellSize(), 10);
  EXPECT_FLOAT_EQ(hf.HeightAt(-10, -10), 0);
  // The middle of the map is sample (1, 1): 2 + 10 = 12.
  EXPECT_FLOAT_EQ(hf.HeightAt(0, 0), 12);
  EXPECT_FLOAT_EQ(hf.HeightAt(10, 10), 24);
  // A plane stays a plane inside each triangle.
  EXPECT_NEAR(hf.HeightAt(-5, -7.5f), 1 + 2.5f, 1e-5);
  // A quarter of a cell along x adds 0.25 * 2 = 0.5 and half a cell along z adds 0.5 * 10 = 5.
  EXPECT_NEAR(hf.HeightAt(-7.5f, -5), 0.5f + 5, 1e-5);
  // Off the grid: the edge's height.
  EXPECT_FLOAT_EQ(hf.HeightAt(-50, -10), 0);
  // Both coordinates clamp to the far corner, sample (2, 2): 4 + 20 = 24.
  EXPECT_FLOAT_EQ(hf.HeightAt(50, 50), 24);
  EXPECT_FALSE(hf.Contains(10.5f, 0));
  // A cell with one corner raised: split along the (1,0)-(0,1) diagonal as the
  // terrain collider splits it, so the near half stays flat.
  TerrainGrid peak(2, 10);
  peak.At(1, 1) = 10;
  // A quarter of the way along both axes the fractions sum to 0.5, below 1, so the point lies in
  // the triangle of three zero corners. Bilinear blending would give 0.625 instead.
  EXPECT_FLOAT_EQ(peak.HeightAt(-5 + 2.5f, -5 + 2.5f), 0);
  // Past the diagonal the height is 10 * (fx + fz - 1): 10 * (0.75 + 0.75 - 1) = 5.
  EXPECT_FLOAT_EQ(peak.HeightAt(-5 + 7.5f, -5 + 7.5f), 5);
  // Fractions 0.9 and 0.2 give 10 * 0.1 = 1, where bilinear blending would give 1.8.
  EXPECT_FLOAT_EQ(peak.HeightAt(-5 + 9, -5 + 2), 1);
  // Slope of z rising 1 per metre along z, 0.2 along x.
  EXPECT_NEAR(hf.SlopeAt(-5, -5), std::atan(std::hypot(0.2, 1.0)) * kRad2Deg, 0.5);
}

TEST(IslandDataTest, SameSeedSameIslandOtherSeedOtherIsland) {
  // Generated afresh and compared with the shared island, so two separate runs are set side by
  // side.
  IslandData a = GenerateIsland();
  const IslandData& b = Shipped();
  // Compared exactly, without a tolerance: the same seed must repeat each height to the last bit.
  EXPECT_EQ(a.terrain.heights, b.terrain.heights);
  ASSERT_EQ(a.buildings.size(), b.buildings.size());
  for (size_t i = 0; i < a.buildings.size(); ++i) {
    EXPECT_EQ(a.buildings[i].position, b.buildings[i].position);
    EXPECT_EQ(a.buildings[i].yaw, b.buildings[i].yaw);
  }
  ASSERT_EQ(a.loot.size(), b.loot.size());
  for (size_t i = 0; i < a.loot.size(); ++i) EXPECT_EQ(a.loot[i].position, b.loot[i].position);
  EXPECT_EQ(a.plane.start, b.plane.start);
  ASSERT_EQ(a.seats.size(), b.seats.size());
  EXPECT_EQ(a.seats.back().jumpDelay, b.seats.back().jumpDelay);

  IslandSettings other;
  other.seed = 7;
  IslandData c = GenerateIsland(other);
  EXPECT_NE(c.terrain.heights, b.terrain.heights);
  EXPECT_NE(c.towns.front().center, b.towns.front().center);
}

TEST(IslandDataTest, AnIslandRisingFromTheSeaWithBeachesAndHills) {
  const IslandData& d = Shipped();
  const TerrainGrid& hf = d.terrain;
  // 257 samples make 256 cells, so 1000 metres give a spacing of 3.90625 metres.
  EXPECT_EQ(hf.resolution, 257);
  EXPECT_FLOAT_EQ(hf.size, 1000);
  // Sea all along the map's border.
  for (int k = 0; k < hf.resolution; ++k) {
    EXPECT_LT(hf.At(k, 0), 0);
    EXPECT_LT(hf.At(k, hf.resolution - 1), 0);
    EXPECT_LT(hf.At(0, k), 0);
    EXPECT_LT(hf.At(hf.resolution - 1, k), 0);
  }
  int land = 0, beach = 0;
  for (float h : hf.heights) {
    // Comparisons add 0 or 1. Land is anything above height 0, and the beach is the part of it
    // below 1.5 metres.
    land += h > 0;
    beach += h > 0 && h < 1.5f;
  }
  float landShare = float(land) / float(hf.heights.size());
  EXPECT_GT(landShare, 0.35f);
  EXPECT_LT(landShare, 0.8f);
  EXPECT_GT(float(beach) / float(land), 0.05f);  // a real strip of beach
  EXPECT_GT(hf.MaxHeight(), 25);                 // hills
  EXPECT_TRUE(d.IsLand(d.middle.x, d.middle.z));
  // Walking out from the middle in any direction ends in the sea.
  for (int k = 0; k < 16; ++k) {
    float a = k * kPi / 8;
    // Sixteen directions 22.5 degrees apart, sampled 490 metres from the origin, which is 10
    // metres short of the border at 500 along the axes.
    EXPECT_FALSE(d.IsLand(std::cos(a) * 490, std::sin(a) * 490)) << k;
  }
}

TEST(IslandDataTest, TownsAreFlatSpacedAndBuiltUp) {
  const IslandData& d = Shipped();
  ASSERT_EQ(int(d.towns.size()), d.settings.townCount);
  // Buildings per town. A negative town index marks a house outside the towns; it is skipped here
  // and turns up in the difference at the end.
  std::vector<int> houses(d.towns.size());
  for (const PlacedBuilding& b : d.buildings)
    if (b.town >= 0) ++houses[b.town];
  for (size_t i = 0; i < d.towns.size(); ++i) {
    const Town& t = d.towns[i];
    EXPECT_GT(t.center.y, 1.5f) << t.name;  // above the beach
    EXPECT_LE(Horizontal(t.center, d.middle), 250) << t.name;
    // Starting from reversed extremes, the first sample inside the circle sets both.
    float lo = 1e9f, hi = -1e9f;
    for (float x = -t.radius; x <= t.radius; x += 2)
      for (float z = -t.radius; z <= t.radius; z += 2) {
        // The two loops walk a square in steps of 2 metres; its corners lie outside the round
        // town, where the land need not be flat.
        if (x * x + z * z > t.radius * t.radius) continue;
        float h = d.TerrainHeight(t.center.x + x, t.center.z + z);
        lo = std::min(lo, h);
        hi = std::max(hi, h);
      }
    EXPECT_LT(hi - lo, 0.01f) << t.name;
    EXPECT_NEAR(lo, t.center.y, 0.01f) << t.name;
    EXPECT_GE(houses[i], 5) << t.name;
    // Starts at i + 1 so that each pair is checked once. Centres farther apart than the sum of the
    // radii mean that the circles do not meet.
    for (size_t j = i + 1; j < d.towns.size(); ++j)
      EXPECT_GT(Horizontal(t.center, d.towns[j].center), t.radius + d.towns[j].radius) << t.name;
  }
  EXPECT_GE(d.buildings.size() - std::accumulate(houses.begin(), houses.end(), size_t(0)), 15u)
      << "scattered houses";
}

TEST(IslandDataTest, BuildingsStandOnLevelledLandWithoutOverlapping) {
  const IslandData& d = Shipped();
  for (size_t i = 0; i < d.buildings.size(); ++i) {
    const PlacedBuilding& b = d.buildings[i];
    // The second component of this Vec2 is the half extent along z, hence h.y beside v below.
    Vec2 h = b.layout.plotHalfSize;
    for (float u : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f})
      for (float v : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) {
        // Samples 25 points, from corner to corner, in the building's own frame and turns them
        // with it, so a rotated plot is tested on the land it really covers.
        Vec3 p = b.ToWorld({u * h.x, 0, v * h.y});
        EXPECT_NEAR(d.TerrainHeight(p.x, p.z), b.position.y, 0.05f)
            << "building " << i << " at " << u << "," << v;
      }
    EXPECT_GT(b.position.y, d.settings.seaLevel + 1.5f) << i;
    // Plots apart: no corner of another plot inside this one.
    Quat inv = b.rotation().Inverse();
    // Visits both orders of each pair because the corner test works one way only: a small building
    // inside a large one has its corners in the large one, but not the reverse.
    for (size_t j = 0; j < d.buildings.size(); ++j) {
      if (j == i) continue;
      const PlacedBuilding& o = d.buildings[j];
      for (float u : {-1.0f, 1.0f})
        for (float v : {-1.0f, 1.0f}) {
          // Brings the other building's corner into this one's frame, where the rotated rectangle
          // lines up with the axes and two absolute values decide.
          Vec3 l =
              inv * (o.ToWorld({u * o.layout.halfSize.x, 0, v * o.layout.halfSize.y}) - b.position);
          EXPECT_FALSE(std::fabs(l.x) < b.layout.halfSize.x && std::fabs(l.z) < b.layout.halfSize.y)
              << "buildings " << i << " and " << j << " overlap";
        }
    }
  }
}

TEST(IslandDataTest, EverySpawnPointIsOnLandOnAFloorOrTheGround) {
  const IslandData& d = Shipped();
  ASSERT_GE(d.loot.size(), 200u);
  int inside = 0;
  for (const LootPoint& l : d.loot) {
    EXPECT_TRUE(d.IsLand(l.position.x, l.position.z, 1.0f)) << l.position;
    float ground = d.TerrainHeight(l.position.x, l.position.z);
    // A negative building index means loot in the open, which must lie on the terrain itself.
    if (l.building < 0) {
      EXPECT_NEAR(l.position.y, ground, 0.01f);
      continue;
    }
    const PlacedBuilding& b = d.buildings[l.building];
    // Undoes the placement in reverse, first the offset and then the rotation, because the ray
    // cast works in the layout's own frame.
    Vec3 local = b.rotation().Inverse() * (l.position - b.position);
    // Resting on a piece of the building, or on the ground next to it.
    float t = RaycastLayout(b.layout, local + Vec3{0, 0.5f, 0}, Vec3::Down(), 0.6f);
    // The ray starts 0.5 above the point, so a surface exactly under the loot is hit at 0.5. A
    // floor 0.05 lower gives 0.55 and is rejected; a negative result means no hit.
    bool onPiece = t >= 0 && std::fabs(t - 0.5f) < 0.01f;
    // The ground counts only when the ray met no piece, so loot lying at ground height under a
    // slab is not accepted.
    bool onGround = std::fabs(l.position.y - ground) < 0.01f && t < 0;
    EXPECT_TRUE(onPiece || onGround) << l.position;
    inside += l.inside;
  }
  EXPECT_GT(inside, int(d.loot.size()) / 2);
  for (const SeatPoint& s : d.seats)
    EXPECT_TRUE(d.IsLand(s.position.x, s.position.z)) << s.position;
  for (const ZoneCircleCandidate& z : d.firstZones) EXPECT_TRUE(d.IsLand(z.center.x, z.center.z));
  for (const ZoneCircleCandidate& z : d.lastZones) EXPECT_TRUE(d.IsLand(z.center.x, z.center.z));
}

TEST(IslandDataTest, ZoneCandidatesNestFirstAroundTheMiddleLastInTowns) {
  const IslandData& d = Shipped();
  ASSERT_FALSE(d.firstZones.empty());
  ASSERT_GE(d.lastZones.size(), d.towns.size());
  for (const ZoneCircleCandidate& f : d.firstZones) {
    EXPECT_GE(f.radius, 300);
    EXPECT_LE(f.radius, 400);
    EXPECT_LT(Horizontal(f.center, d.middle), 20);
  }
  // A circle lies inside another when the distance between centres plus its own radius is at most
  // the other's radius. A last circle of 60 within a first of 300 may be 240 metres off centre.
  for (const ZoneCircleCandidate& l : d.lastZones) {
    EXPECT_GE(l.radius, 30);
    EXPECT_LE(l.radius, 60);
    ASSERT_GE(l.town, 0);
    // The stored index has to agree with the town found by position at the circle's centre.
    EXPECT_EQ(d.TownAt(l.center.x, l.center.z), l.town);
    // The last circle lies wholly inside every first circle.
    for (const ZoneCircleCandidate& f : d.firstZones)
      EXPECT_LE(Horizontal(l.center, f.center) + l.radius, f.radius);
  }
}

TEST(IslandDataTest, PlaneCrossesTheIslandAndSeatsJumpInFlightOrder) {
  const IslandData& d = Shipped();
  const PlaneRoute& r = d.plane;
  EXPECT_FLOAT_EQ(r.start.y, 300);
  EXPECT_FLOAT_EQ(r.end.y, 300);
  EXPECT_FALSE(d.IsLand(r.start.x, r.start.z));
  EXPECT_FALSE(d.IsLand(r.end.x, r.end.z));
  // Passes near the middle: distance from the middle to the route line.
  Vec3 dir = (r.end - r.start).Normalized();
  // Taking away the part of this vector that runs along the route leaves the perpendicular offset,
  // whose length is the distance from the middle to the line.
  Vec3 toMid = d.middle - r.start;
  Vec3 off = toMid - dir * Dot(toMid, dir);
  EXPECT_LT(std::hypot(off.x, off.z), 100);
  EXPECT_GT(r.landTo - r.landFrom, 500);
  // The player's automatic jump (12 s) happens over land.
  Vec3 autoJump = r.PointAt(12 * r.speed);
  // PointAt takes a distance, so the 12 seconds are multiplied by the speed first.
  EXPECT_TRUE(d.IsLand(autoJump.x, autoJump.z)) << autoJump;

  ASSERT_EQ(int(d.seats.size()), d.settings.seatCount);
  // Starting from 0, the first seat too must wait more than 0.2 seconds.
  float last = 0;
  for (const SeatPoint& s : d.seats) {
    EXPECT_GT(s.jumpDelay, last + 0.2f) << "delays staggered in flight order";
    last = s.jumpDelay;
    // A bot jumps when the plane is overhead.
    float along = Dot(s.position - r.start, dir);
    // along is the seat's distance down the route, so dividing by the speed gives the moment the
    // plane is level with it.
    EXPECT_NEAR(s.jumpDelay, along / r.speed, 0.01f);
    EXPECT_NEAR(s.position.y, 294, 0.01f);
    // Only x and z are measured: a seat may be up to 7 metres to the side of the route, while its
    // height of 294 was checked above.
    EXPECT_LT(std::hypot((s.position - r.PointAt(along)).x, (s.position - r.PointAt(along)).z), 7);
  }
}

TEST(IslandDataTest, LinksLeadFromRoofsAndLedgesDownAndAcrossGaps) {
  const IslandData& d = Shipped();
  int drops = 0, jumps = 0;
  for (const NavLink& l : d.links) {
    ASSERT_GE(l.building, 0);
    if (l.kind == LinkKind::DropDown) {
      ++drops;
      EXPECT_FALSE(l.bidirectional);
      // A drop link leads down by more than a metre and works one way, unlike the jumps below.
      EXPECT_GT(l.start.y - l.end.y, 1.0f);
      EXPECT_NEAR(l.end.y, d.TerrainHeight(l.end.x, l.end.z), 0.01f) << "lands on the ground";
      EXPECT_LT(Horizontal(l.start, l.end), 3.5f);
    } else {
      ++jumps;
      EXPECT_TRUE(l.bidirectional);
      // A jump can be taken in both directions, so its two ends have to be level.
      EXPECT_NEAR(l.start.y, l.end.y, 0.01f);
      float span = Horizontal(l.start, l.end);
      EXPECT_GT(span, 2.5f);
      EXPECT_LT(span, 5.0f);
      // Nothing but air below the middle of the jump, down to the ground.
      Vec3 mid = (l.start + l.end) * 0.5f;
      const PlacedBuilding& b = d.buildings[l.building];
      Vec3 local = b.rotation().Inverse() * (mid - b.position);
      // A negative result means that no piece of the building was hit within 3 metres below the
      // middle of the jump, so the link really spans a gap.
      EXPECT_LT(RaycastLayout(b.layout, local, Vec3::Down(), 3.0f), 0);
    }
  }
  EXPECT_GT(drops, 40);
  EXPECT_GE(jumps, 3);
}

TEST(IslandDataTest, PropsStayOutOfTownsAndTheSea) {
  const IslandData& d = Shipped();
  EXPECT_EQ(int(d.rocks.size()), d.settings.rockCount);
  // The rock count must be met exactly, but up to a tenth of the trees may be missing. Multiplying
  // before dividing matters in whole numbers, where 9 / 10 alone would be 0.
  EXPECT_GE(int(d.trees.size()), d.settings.treeCount * 9 / 10);
  for (const Prop& t : d.trees) {
    EXPECT_GT(t.position.y, 2);
    // TownAt gives a negative index outside the towns, so this keeps trees off the town ground.
    EXPECT_LT(d.TownAt(t.position.x, t.position.z), 0);
  }
  for (const Prop& r : d.rocks) EXPECT_LT(d.TownAt(r.position.x, r.position.z), 0);
}
