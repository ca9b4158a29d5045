/*
 * Generates the island as plain data from its settings: a noise heightfield first, then towns,
 * houses, props, zone candidates and the plane's route placed on it. Towns and scattered houses
 * also reshape the terrain, flattening the ground they stand on, so later steps read heights that
 * earlier ones have changed. Placement works by rejection: random spots are drawn and dropped
 * until one passes the tests for height, slope and spacing. Attempts are capped where a target
 * count is sought, so crowded or hostile terrain yields fewer items instead of an endless loop.
 */
#include "content/IslandGenerator.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.hpp"

namespace isl::content {

namespace {

// --- Noise ------------------------------------------------------------------
// Lattice value noise hashed from the seed, so terrain does not depend on how
// many random draws the placement steps make.

uint64_t Mix(uint64_t x) {
  // The splitmix64 step: its shifts and multiplications spread each input bit widely, so
  // neighbouring lattice points get unrelated values.
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

float Lattice(uint64_t seed, int ix, int iz) {
  // Going through uint32_t stops a negative ix from sign-extending over the half that holds iz.
  uint64_t h = Mix(seed ^ Mix(uint64_t(uint32_t(ix)) | (uint64_t(uint32_t(iz)) << 32)));
  // The top 24 bits fit a float exactly, so the result stays in [0, 1) and never rounds up to 1.
  return float(h >> 40) / float(1 << 24);
}

float Fade(float t) {
  // First and second derivatives vanish at 0 and 1, which hides the lattice lines in the blended
  // noise.
  return t * t * t * (t * (t * 6 - 15) + 10);
}

float ValueNoise(uint64_t seed, float x, float z) {
  // Floor, not a plain cast, keeps fractions positive west and south of the origin: x = -0.3 gives
  // cell -1 and fraction 0.7, where truncation would give cell 0 and -0.3.
  float fx = std::floor(x), fz = std::floor(z);
  int ix = int(fx), iz = int(fz);
  float u = Fade(x - fx), v = Fade(z - fz);
  float a = Lattice(seed, ix, iz), b = Lattice(seed, ix + 1, iz);
  float c = Lattice(seed, ix, iz + 1), d = Lattice(seed, ix + 1, iz + 1);
  return LerpUnclamped(LerpUnclamped(a, b, u), LerpUnclamped(c, d, u), v);
}

/// Fractal sum in [0, 1).
float Fbm(uint64_t seed, float x, float z, int octaves) {
  float sum = 0, amp = 1, norm = 0, freq = 1;
  for (int o = 0; o < octaves; ++o) {
    sum += ValueNoise(seed + uint64_t(o) * 7919, x * freq, z * freq) * amp;
    norm += amp;
    amp *= 0.5f;
    freq *= 2.03f;
  }
  // Dividing by the summed amplitudes keeps the range whatever the octave count; three octaves
  // divide by 1 + 0.5 + 0.25 = 1.75.
  return sum / norm;
}

float SmoothStep(float a, float b, float x) {
  // a and b must differ, or this divides by zero.
  float t = Clamp01((x - a) / (b - a));
  return t * t * (3 - 2 * t);
}

/// The island before towns and houses are levelled into it.
float BaseHeight(uint64_t seed, float x, float z) {
  float r = std::sqrt(x * x + z * z);
  // The noise moves the shoreline between 350 and 490 m from the middle, varying along the coast.
  float coast = 420 + 140 * (Fbm(seed + 11, x / 260, z / 260, 3) - 0.5f);
  float e = (coast - r) / 50;  // > 0 on land, in beach widths
  // The sea bed drops 8 m per 50 m offshore and levels out at -14, reached 87.5 m past the coast.
  if (e < 0) return std::max(-14.0f, e * 8);
  float beach = std::min(e, 1.0f) * 1.2f;
  // Hills fade in from 30 m behind the coast and reach full height at 175 m, leaving the beach
  // strip gentle.
  float inland = SmoothStep(0.6f, 3.5f, e);
  float f = Fbm(seed + 23, x / 320, z / 320, 5);
  // Noise below 0.25 gives flat ground and the power keeps middling values low: f = 0.7 gives
  // 0.6^1.5 * 55, about 26 m.
  float hills = 55 * std::pow(std::max(f - 0.25f, 0.0f) / 0.75f, 1.5f);
  float bumps = 2.0f * Fbm(seed + 37, x / 40, z / 40, 2) - 1.0f;
  return beach + inland * (hills + bumps);
}

// --- Levelling ----------------------------------------------------------------

constexpr float kTownBlend = 45;  // metres from a plateau's edge back to the hills
constexpr float kPadBlend = 10;

void LevelTown(TerrainGrid& hf, const Town& t) {
  // Fully level a cell and a half past the edge so every grid triangle that
  // touches the plateau is flat.
  float flat = t.radius + hf.cellSize() * 1.5f;
  // Full levelling holds out to `flat`; from there to `reach` the weight falls smoothly to 0, so
  // the plateau joins the hills without a step.
  float reach = flat + kTownBlend;
  float cs = hf.cellSize();
  // Visits just the samples around the town; the clamps keep the range inside the grid when the
  // town lies near its edge.
  int i0 = std::max(0, int((t.center.x - reach - hf.minX()) / cs));
  int i1 = std::min(hf.resolution - 1, int((t.center.x + reach - hf.minX()) / cs) + 1);
  int j0 = std::max(0, int((t.center.z - reach - hf.minZ()) / cs));
  int j1 = std::min(hf.resolution - 1, int((t.center.z + reach - hf.minZ()) / cs) + 1);
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) {
      Vec3 p = hf.SamplePosition(i, j);
      float d = std::sqrt((p.x - t.center.x) * (p.x - t.center.x) +
                          (p.z - t.center.z) * (p.z - t.center.z));
      float w = 1 - SmoothStep(flat, reach, d);
      hf.At(i, j) = LerpUnclamped(hf.At(i, j), t.center.y, w);
    }
}

/// Levels the ground under a house's plot to `height`; the margin keeps every
/// grid triangle that touches the plot flat.
void LevelPlot(TerrainGrid& hf, const PlacedBuilding& b, float height) {
  float margin = hf.cellSize() * 1.5f;
  Vec2 half = b.layout.plotHalfSize;
  float reach = half.Length() + margin + kPadBlend;
  float cs = hf.cellSize();
  // Works in the house's own frame, where the turned plot becomes an axis-aligned rectangle.
  Quat inv = b.rotation().Inverse();
  int i0 = std::max(0, int((b.position.x - reach - hf.minX()) / cs));
  int i1 = std::min(hf.resolution - 1, int((b.position.x + reach - hf.minX()) / cs) + 1);
  int j0 = std::max(0, int((b.position.z - reach - hf.minZ()) / cs));
  int j1 = std::min(hf.resolution - 1, int((b.position.z + reach - hf.minZ()) / cs) + 1);
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) {
      Vec3 p = hf.SamplePosition(i, j);
      Vec3 l = inv * Vec3{p.x - b.position.x, 0, p.z - b.position.z};
      // The larger overhang past the two plot edges, 0 inside: with half sizes 5 and 4, the local
      // point (8, 3) gives max(3, -1, 0) = 3.
      float d = std::max({std::fabs(l.x) - half.x, std::fabs(l.z) - half.y, 0.0f});
      float w = 1 - SmoothStep(margin, margin + kPadBlend, d);
      hf.At(i, j) = LerpUnclamped(hf.At(i, j), height, w);
    }
}

// --- Placement helpers --------------------------------------------------------

const char* const kTownNames[] = {"Harbourside", "Millbrook", "Stonegate", "Pinecrest",
                                  "Saltmarsh",   "Kestrel",   "Oakridge",  "Fernhollow"};

/// Separating-axis test for two rectangles on the ground, yaw in degrees.
bool RectsOverlap(Vec3 pa, Vec2 ha, float yawA, Vec3 pb, Vec2 hb, float yawB) {
  auto axes = [](float yaw) {
    float r = yaw * kDeg2Rad;
    // Local x and z of a yawed frame projected on the ground.
    return std::pair<Vec2, Vec2>{{std::cos(r), -std::sin(r)}, {std::sin(r), std::cos(r)}};
  };
  auto [ax, az] = axes(yawA);
  auto [bx, bz] = axes(yawB);
  Vec2 dlt{pb.x - pa.x, pb.z - pa.z};
  auto dot = [](Vec2 u, Vec2 v) { return u.x * v.x + u.y * v.y; };
  for (Vec2 n : {ax, az, bx, bz}) {
    // Half the length of each rectangle's shadow on the axis. One axis with a gap proves them
    // apart: unturned half widths 4 and 5 with centres 10 apart along x give 10 > 9. Merely
    // touching counts as overlap.
    float ra = std::fabs(dot(ax, n)) * ha.x + std::fabs(dot(az, n)) * ha.y;
    float rb = std::fabs(dot(bx, n)) * hb.x + std::fabs(dot(bz, n)) * hb.y;
    if (std::fabs(dot(dlt, n)) > ra + rb) return false;
  }
  return true;
}

// Adds buildings to the island together with the loot and links they bring. It holds references,
// so the island data and the generator must outlive it, and its draws advance the caller's random
// sequence.
struct Placer {
  IslandData& d;
  Random& rng;

  /// No other plot (grown by `gap` on every side) overlaps the rectangle.
  bool Clear(Vec3 p, Vec2 half, float yaw, float gap) const {
    // Just the existing plot is grown, so `gap` is the whole spacing between the two plots, not
    // half of it.
    for (const PlacedBuilding& b : d.buildings)
      if (RectsOverlap(p, half, yaw, b.position, b.layout.plotHalfSize + Vec2{gap, gap}, b.yaw))
        return false;
    return true;
  }

  void Add(PlacedBuilding b) {
    // The index is the slot the building is about to take, so it must be read before the push.
    // Loot and links are stored in world space here, so position, height and yaw must be final by
    // now.
    int index = int(d.buildings.size());
    for (const Vec3& v : b.layout.lootInside) d.loot.push_back({b.ToWorld(v), index, true});
    for (const Vec3& v : b.layout.lootNear) d.loot.push_back({b.ToWorld(v), index, false});
    for (const LayoutLink& l : b.layout.links)
      d.links.push_back({l.kind, b.ToWorld(l.start), b.ToWorld(l.end), l.bidirectional, index});
    d.buildings.push_back(std::move(b));
  }

  BuildingKind PickKind() {
    // One draw gives 45% cottages, 35% two-storey houses and 20% warehouses.
    float r = rng.Value();
    return r < 0.45f ? BuildingKind::Cottage
                     : (r < 0.8f ? BuildingKind::TwoStorey : BuildingKind::Warehouse);
  }
};

/// Town-frame offset to world.
Vec3 TownPoint(const Town& t, float along, float across) {
  Quat q = Quat::Euler(0, t.heading, 0);
  return t.center + q * Vec3{across, 0, along};
}

void PlaceTownBuildings(Placer& pl, int townIndex) {
  const Town& t = pl.d.towns[townIndex];
  const float street = 4.5f;  // half width of the two crossing streets
  // Lots along both streets, both sides. A street along the town's local z:
  // buildings at local x = +-(street + depth), turned to face it.
  for (int axis = 0; axis < 2; ++axis)
    for (int side = -1; side <= 1; side += 2)
      for (int dirAlong = -1; dirAlong <= 1; dirAlong += 2) {
        // `s` is the distance from the crossroads to the near edge of the next lot on this arm.
        float s = street + 6.0f;  // keep the crossroads open
        while (s < t.radius - 8) {
          bool pair = pl.rng.Value() < 0.3f;
          BuildingKind kind = pair ? BuildingKind::Cottage : pl.PickKind();
          BuildingLayout probe = MakeBuildingLayout(kind);
          // A pair takes one lot wide enough for two cottage plots side by side.
          float halfAlong = pair ? probe.plotHalfSize.x * 2 + 0.2f : probe.plotHalfSize.x;
          float depth = probe.plotHalfSize.y;
          float along = (s + halfAlong) * float(dirAlong);
          float across = float(side) * (street + depth + 0.5f);
          // Advances before the lot is tested, so a rejected lot leaves an open space and the loop
          // still ends. With s = 10.5 and halfAlong = 5, the next lot starts between 23 and 27.
          s += 2 * halfAlong + 2.5f + pl.rng.Range(0.0f, 4.0f);
          // The front (local -z) faces the street.
          Vec3 centre;
          float yaw;
          if (axis == 0) {  // street along the town's z: buildings at +-x
            centre = TownPoint(t, along, across);
            yaw = t.heading + (side > 0 ? 90.0f : -90.0f);
          } else {  // street along the town's x: buildings at +-z
            centre = TownPoint(t, across, along);
            yaw = t.heading + (side > 0 ? 0.0f : 180.0f);
          }
          // Half the lot's diagonal: no corner lies farther from its centre, so the test below
          // keeps the whole lot at least 2 m inside the town's edge.
          float extent = std::sqrt(halfAlong * halfAlong + depth * depth);
          float reach = std::sqrt(along * along + across * across);
          if (reach + extent > t.radius - 2 || !pl.Clear(centre, {halfAlong, depth}, yaw, 1.5f))
            continue;
          centre.y = t.center.y;
          if (pair) {
            // Two cottages roof to roof with a 2.5 m gap: ramps on the outer sides.
            Quat q = Quat::Euler(0, yaw, 0);
            float off = probe.halfSize.x + 1.25f;
            PlacedBuilding a{MakeBuildingLayout(BuildingKind::Cottage, true),
                             centre + q * Vec3{-off, 0, 0}, yaw, townIndex};
            PlacedBuilding b{MakeBuildingLayout(BuildingKind::Cottage, false),
                             centre + q * Vec3{off, 0, 0}, yaw, townIndex};
            float roof = a.layout.roofHeight;
            // The link's ends stand 0.6 m in from the facing roof edges, making the jump 2.5 + 1.2
            // = 3.7 m long. They are computed before the cottages are moved from.
            Vec3 fromA = a.ToWorld({probe.halfSize.x - 0.6f, roof, 0});
            Vec3 toB = b.ToWorld({-probe.halfSize.x + 0.6f, roof, 0});
            // Taken before either Add, so the jump link belongs to the first cottage.
            int ia = int(pl.d.buildings.size());
            pl.Add(std::move(a));
            pl.Add(std::move(b));
            pl.d.links.push_back({LinkKind::JumpAcross, fromA, toB, true, ia});
          } else {
            pl.Add({MakeBuildingLayout(kind, pl.rng.Value() < 0.5f), centre, yaw, townIndex});
          }
        }
      }
  // The town square: loot at the crossroads.
  for (int k = 0; k < 3; ++k) {
    Vec3 p = TownPoint(t, pl.rng.Range(-3.0f, 3.0f), pl.rng.Range(-3.0f, 3.0f));
    p.y = t.center.y;
    pl.d.loot.push_back({p, -1, false});
  }
}

bool NearTown(const IslandData& d, Vec3 p, float extra) {
  for (const Town& t : d.towns) {
    float dx = p.x - t.center.x, dz = p.z - t.center.z;
    // The slope round a plateau counts as town: radius 60 with extra 8 refuses everything within
    // 113 m of the centre.
    float r = t.radius + kTownBlend + extra;
    if (dx * dx + dz * dz < r * r) return true;
  }
  return false;
}

float MaxSlopeAround(const TerrainGrid& hf, Vec3 p, float radius) {
  // Nine samples, the centre and eight on a ring, stand in for the whole disc.
  float worst = hf.SlopeAt(p.x, p.z);
  for (int k = 0; k < 8; ++k) {
    float a = k * kPi / 4;
    worst = std::max(worst, hf.SlopeAt(p.x + std::cos(a) * radius, p.z + std::sin(a) * radius));
  }
  return worst;
}

void PlaceTowns(IslandData& d, Random& rng) {
  const int want = d.settings.townCount;
  for (int attempt = 0; attempt < 4000 && int(d.towns.size()) < want; ++attempt) {
    float ang = rng.Range(0.0f, 360.0f) * kDeg2Rad;
    // The square root spreads candidates evenly by area; without it they would crowd the middle.
    // Half of them land beyond 177 m.
    float dist = std::sqrt(rng.Value()) * 250;  // within 250 m of the middle
    Vec3 c{std::cos(ang) * dist, 0, std::sin(ang) * dist};
    float h = d.terrain.HeightAt(c.x, c.z);
    if (h < 3 || h > 22) continue;
    bool spaced = true;
    for (const Town& t : d.towns)
      if (Distance(Vec3{t.center.x, 0, t.center.z}, c) < t.radius + 150) spaced = false;
    if (!spaced) continue;
    Town t;
    t.name = kTownNames[d.towns.size() % std::size(kTownNames)];
    t.radius = rng.Range(50.0f, 68.0f);
    t.heading = float(rng.Range(0, 90));
    c.y = h;
    t.center = c;
    d.towns.push_back(t);
  }
  // Levelling waits until all the centres are chosen, so each town takes its height from untouched
  // ground.
  for (const Town& t : d.towns) LevelTown(d.terrain, t);
}

void PlaceScatteredHouses(Placer& pl) {
  IslandData& d = pl.d;
  int placed = 0;
  for (int attempt = 0; attempt < 6000 && placed < d.settings.scatteredHouses; ++attempt) {
    float ang = pl.rng.Range(0.0f, 360.0f) * kDeg2Rad;
    float dist = std::sqrt(pl.rng.Value()) * 380;
    Vec3 c{std::cos(ang) * dist, 0, std::sin(ang) * dist};
    // PickKind can return a cottage too, so the mix is 78% cottages, 14% two-storey houses and 8%
    // warehouses.
    BuildingKind kind = pl.rng.Value() < 0.6f ? BuildingKind::Cottage : pl.PickKind();
    PlacedBuilding b{MakeBuildingLayout(kind, pl.rng.Value() < 0.5f), c,
                     float(pl.rng.Range(0, 4) * 90 + pl.rng.Range(-20, 20)), -1};
    float r = b.PlotRadius();
    float h = d.terrain.HeightAt(c.x, c.z);
    if (h < 2.5f || NearTown(d, c, r)) continue;
    if (MaxSlopeAround(d.terrain, c, r) > 14) continue;
    // Far enough apart that one plot's levelling never tilts another.
    if (!pl.Clear(c, b.layout.plotHalfSize, b.yaw, 2 * kPadBlend + 6)) continue;
    // The height must be set before Add, which turns the layout's loot and link points into world
    // positions.
    b.position.y = h;
    LevelPlot(d.terrain, b, h);
    pl.Add(std::move(b));
    ++placed;
  }
}

bool OnAnyPlot(const IslandData& d, Vec3 p, float gap) {
  for (const PlacedBuilding& b : d.buildings) {
    // Measured in the house's frame with height ignored, so a turned plot is tested as its true
    // rectangle.
    Vec3 l = b.rotation().Inverse() * Vec3{p.x - b.position.x, 0, p.z - b.position.z};
    if (std::fabs(l.x) < b.layout.plotHalfSize.x + gap &&
        std::fabs(l.z) < b.layout.plotHalfSize.y + gap)
      return true;
  }
  return false;
}

void PlaceProps(IslandData& d, Random& rng) {
  for (int attempt = 0; attempt < 20000 && int(d.rocks.size()) < d.settings.rockCount; ++attempt) {
    Vec3 p{rng.Range(-480.0f, 480.0f), 0, rng.Range(-480.0f, 480.0f)};
    float h = d.terrain.HeightAt(p.x, p.z);
    if (h < -1.0f || d.TownAt(p.x, p.z) >= 0 || OnAnyPlot(d, p, 4)) continue;
    Prop r;
    r.kind = PropKind::Rock;
    // Rocks on low ground shrink, ranging from 0.42 to 1.82 instead of 0.6 to 2.6.
    r.scale = rng.Range(0.6f, 2.6f) * (h < 2 ? 0.7f : 1.0f);
    r.yaw = rng.Range(0.0f, 360.0f);
    r.variant = rng.Range(0, 4);
    r.position = {p.x, h - 0.25f * r.scale, p.z};  // sunk a little so it sits in the ground
    d.rocks.push_back(r);
  }
  for (int attempt = 0; attempt < 40000 && int(d.trees.size()) < d.settings.treeCount; ++attempt) {
    Vec3 p{rng.Range(-470.0f, 470.0f), 0, rng.Range(-470.0f, 470.0f)};
    // Woods: keep a tree mostly where a low-frequency field says forest.
    float forest = Fbm(d.settings.seed + 101, p.x / 150, p.z / 150, 2);
    // The chance of keeping a spot runs from 8% in open country (forest at or below 0.35) to
    // certainty in dense woods; at 0.475 it is 58%.
    if (rng.Value() > SmoothStep(0.35f, 0.6f, forest) + 0.08f) continue;
    float h = d.terrain.HeightAt(p.x, p.z);
    if (h < 2.2f || d.terrain.SlopeAt(p.x, p.z) > 28) continue;
    if (d.TownAt(p.x, p.z) >= 0 || OnAnyPlot(d, p, 3)) continue;
    Prop t;
    float k = rng.Value();
    // Above 18 m only pines grow. Lower down the draw gives 45% pines, 35% broad trees and 20%
    // bushes, which share the tree list and its count.
    t.kind =
        h > 18 || k < 0.45f ? PropKind::Pine : (k < 0.8f ? PropKind::BroadTree : PropKind::Bush);
    t.scale = rng.Range(0.8f, 1.35f);
    t.yaw = rng.Range(0.0f, 360.0f);
    t.variant = rng.Range(0, 3);
    t.position = {p.x, h, p.z};
    d.trees.push_back(t);
  }
}

void PlaceZones(IslandData& d, Random& rng) {
  for (int k = 0; k < 4; ++k) {
    Vec2 o = rng.InsideUnitCircle() * 10;
    // Reads d.middle, so GenerateIsland must set that first.
    Vec3 c{d.middle.x + o.x, 0, d.middle.z + o.y};
    c.y = d.terrain.HeightAt(c.x, c.z);
    d.firstZones.push_back({c, rng.Range(340.0f, 400.0f), -1});
  }
  for (int ti = 0; ti < int(d.towns.size()); ++ti) {
    const Town& t = d.towns[ti];
    for (int k = 0; k < 2; ++k) {
      Vec2 o = rng.InsideUnitCircle() * 10;
      Vec3 c{t.center.x + o.x, t.center.y, t.center.z + o.y};
      // Town ti owns entries 2 * ti and 2 * ti + 1. The radius never exceeds the town's own.
      d.lastZones.push_back({c, rng.Range(30.0f, std::min(60.0f, t.radius)), ti});
    }
  }
}

void PlaceRoute(IslandData& d, Random& rng) {
  const IslandSettings& s = d.settings;
  float ang = rng.Range(0.0f, 360.0f) * kDeg2Rad;
  Vec3 dir{std::cos(ang), 0, std::sin(ang)};
  // Horizontal and at right angles to the flight, so the route passes up to 80 m to either side of
  // the middle.
  Vec3 side{-dir.z, 0, dir.x};
  Vec3 mid = d.middle + side * rng.Range(-80.0f, 80.0f);
  mid.y = s.planeHeight;
  PlaneRoute& r = d.plane;
  r.start = mid - dir * 560;
  r.end = mid + dir * 560;
  r.speed = s.planeSpeed;
  float len = r.Length();
  r.landFrom = -1;
  for (float t = 0; t <= len; t += 2) {
    Vec3 p = r.PointAt(t);
    // Sampled every 2 m: landFrom keeps the first hit and landTo the last, so water between two
    // stretches of land counts as part of the span.
    if (d.IsLand(p.x, p.z, 0.5f)) {
      if (r.landFrom < 0) r.landFrom = t;
      r.landTo = t;
    }
  }
  // With no land under the route both ends collapse to its midpoint, and the seats bunch up there.
  if (r.landFrom < 0) r.landFrom = r.landTo = len * 0.5f;
  // Seats spread over the land, each bot jumping when the plane is overhead;
  // jitter staggers them but keeps them in flight order.
  int n = s.seatCount;
  float span = r.landTo - r.landFrom;
  for (int i = 0; i < n; ++i) {
    // Each seat keeps to the inner part of its own slot, which preserves the order: with 10 seats,
    // the first falls in 0.02 to 0.08 and the second in 0.12 to 0.18.
    float f = (i + 0.5f + rng.Range(-0.3f, 0.3f)) / float(n);
    float along = r.landFrom + span * (0.06f + 0.88f * f);
    Vec3 p = r.PointAt(along) + side * rng.Range(-6.0f, 6.0f);
    p.y -= 6;  // just below the fuselage
    // The delay is the flight time from the route's start, so planeSpeed must not be 0; 300 m at
    // 60 m/s gives 5 s.
    d.seats.push_back({p, along / r.speed});
  }
}

}  // namespace

float Prop::SolidRadius() const {
  switch (kind) {
    case PropKind::Rock:
      return 1.1f * scale;
    case PropKind::Pine:
      return 0.3f * scale;
    case PropKind::BroadTree:
      return 0.35f * scale;
    case PropKind::Bush:
      return 0.0f;  // walk-through foliage
  }
  return 0;
}

Vec3 PlaneRoute::PointAt(float distance) const {
  float len = Length();
  // Distances are not clamped, so one past the length lands beyond the end. A route of no length
  // yields its start instead of dividing by zero.
  return len > 0 ? start + (end - start) * (distance / len) : start;
}

bool IslandData::IsLand(float x, float z, float margin) const {
  // Contains comes first, so the height is looked up just for points on the grid.
  return terrain.Contains(x, z) && terrain.HeightAt(x, z) > settings.seaLevel + margin;
}

int IslandData::TownAt(float x, float z) const {
  for (int i = 0; i < int(towns.size()); ++i) {
    float dx = x - towns[i].center.x, dz = z - towns[i].center.z;
    // The edge itself counts as inside, and the lowest index wins if towns overlap.
    if (dx * dx + dz * dz <= towns[i].radius * towns[i].radius) return i;
  }
  return -1;
}

IslandData GenerateIsland(const IslandSettings& settings) {
  IslandData d;
  d.settings = settings;
  d.terrain = TerrainGrid(settings.resolution, settings.size);
  for (int j = 0; j < settings.resolution; ++j)
    for (int i = 0; i < settings.resolution; ++i) {
      Vec3 p = d.terrain.SamplePosition(i, j);
      d.terrain.At(i, j) = settings.seaLevel + BaseHeight(settings.seed, p.x, p.z);
    }
  Random rng(settings.seed);
  // The steps share one generator, so adding or removing a draw changes whatever is placed after
  // it. Towns come first because houses keep clear of them, and props follow the houses so that
  // they avoid plots and stand on the levelled ground.
  PlaceTowns(d, rng);
  Placer placer{d, rng};
  for (int t = 0; t < int(d.towns.size()); ++t) PlaceTownBuildings(placer, t);
  PlaceScatteredHouses(placer);
  // Read after the levelling, so it matches the final ground.
  d.middle = {0, d.terrain.HeightAt(0, 0), 0};
  PlaceProps(d, rng);
  PlaceZones(d, rng);
  PlaceRoute(d, rng);
  return d;
}

}  // namespace isl::content
