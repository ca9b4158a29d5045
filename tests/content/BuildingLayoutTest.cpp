// Building layouts: the climb heights the character's ledge probe reads, real
// openings, floors under the loot, ramps up to what they serve, and drop-down
// links that start on a surface and end in the open.
#include <gtest/gtest.h>

#include <cmath>

#include "content/BuildingLayout.hpp"

using namespace isl;
using namespace isl::content;

namespace {

struct Case {
  BuildingKind kind;
  bool mirrored;
};
const Case kCases[] = {{BuildingKind::Cottage, false},   {BuildingKind::Cottage, true},
                       {BuildingKind::TwoStorey, false}, {BuildingKind::TwoStorey, true},
                       {BuildingKind::Warehouse, false}, {BuildingKind::Warehouse, true}};

/// Nearest hit against the layout and the flat ground (y = 0) around it.
float Ray(const BuildingLayout& L, Vec3 o, Vec3 d, float max) {
  float t = RaycastLayout(L, o, d, max);
  if (d.y < -1e-6f) {
    float g = o.y / -d.y;
    if (g >= 0 && g <= max && (t < 0 || g < t)) t = g;
  }
  return t;
}

/// The character's ledge probe (three rays and a window sphere, approximated
/// by five parallel rays): returns the climb it would choose, 0 for none.
int ProbeClimb(const BuildingLayout& L, Vec3 pos, Vec3 fwd, float* ledge = nullptr) {
  const Vec3 up = Vec3::Up();
  float t0 = Ray(L, pos + up * 0.2f, fwd, 0.6f);
  if (t0 < 0) return 0;
  Vec3 hit0 = pos + up * 0.2f + fwd * t0;
  Vec3 o1 = hit0 + up * 2.0f + fwd * 0.2f;
  float t1 = Ray(L, o1, Vec3::Down(), 2.0f);
  if (t1 < 0) return 0;
  Vec3 hit1 = o1 + Vec3::Down() * t1;
  Vec3 side = Cross(up, fwd).Normalized();
  Vec3 s0 = hit1 - fwd + up * 1.0f;
  bool windowFree = true;
  for (Vec3 off : {Vec3{}, side * 0.15f, side * -0.15f, up * 0.15f, up * -0.15f})
    if (Ray(L, s0 + off, fwd, 3.0f) >= 0) windowFree = false;
  Vec3 o2 = hit1 + up * 1.0f + fwd * 1.0f;
  float t2 = Ray(L, o2, Vec3::Down(), 10.0f);
  if (t2 < 0) return 0;
  float hL = hit1.y - pos.y, hF = (o2.y - t2) - pos.y;
  if (ledge) *ledge = hL;
  if (!windowFree || hF > hL + 0.5f) return 0;
  if (hL > 0.4f && hL < 1.0f) return 1;
  if (hL > 1.0f && hL < 1.6f) return 2;
  if (hL > 1.6f && hL <= 2.1f) return 3;
  return 0;
}

std::string Name(const Case& c) {
  return std::string(BuildingKindName(c.kind)) + (c.mirrored ? " mirrored" : "");
}

}  // namespace

TEST(BuildingLayoutTest, ClimbSpotsGiveTheClimbTheirKindAsks) {
  for (const Case& c : kCases) {
    BuildingLayout L = MakeBuildingLayout(c.kind, c.mirrored);
    ASSERT_FALSE(L.climbs.empty()) << Name(c);
    bool sill = false;
    for (const ClimbSpot& s : L.climbs) {
      float h = 0;
      int want = s.kind == ClimbKind::LowWall ? 1 : (s.kind == ClimbKind::Ledge ? 2 : 3);
      EXPECT_EQ(ProbeClimb(L, s.approach, s.facing, &h), want) << Name(c) << " " << s.approach;
      EXPECT_NEAR(h, s.height, 0.01f) << Name(c);
      sill |= s.kind == ClimbKind::Sill;
    }
    EXPECT_TRUE(sill) << Name(c);
  }
  // Not every obstacle is climbable: a full wall, the door's step, the warehouse
  // wall above the dock.
  BuildingLayout cottage = MakeBuildingLayout(BuildingKind::Cottage);
  EXPECT_EQ(ProbeClimb(cottage, {-1.5f, 0, -5.45f}, {0, 0, 1}), 0);
  EXPECT_EQ(ProbeClimb(cottage, {0, 0, -5.45f}, {0, 0, 1}), 0);
  float h = 0;
  BuildingLayout warehouse = MakeBuildingLayout(BuildingKind::Warehouse);
  EXPECT_EQ(ProbeClimb(warehouse, {8.45f, BuildingDims::kLedge, 0}, {-1, 0, 0}, &h), 0);
  bool ledge = false;
  for (const ClimbSpot& s : warehouse.climbs) ledge |= s.kind == ClimbKind::Ledge;
  EXPECT_TRUE(ledge);
}

TEST(BuildingLayoutTest, OpeningsAreRealHolesOfUsableSize) {
  for (const Case& c : kCases) {
    BuildingLayout L = MakeBuildingLayout(c.kind, c.mirrored);
    int doors = 0;
    for (const Opening& o : L.openings) {
      float floor = L.floorHeights.at(o.floor);
      if (o.kind == OpeningKind::Door) {
        ++doors;
        EXPECT_GE(o.width, 1.0f);
        EXPECT_NEAR(o.bottom, floor, 1e-4f);
        EXPECT_GE(o.top - o.bottom, 2.1f);
      } else if (o.floor == 0) {
        EXPECT_GT(o.bottom, 1.6f) << "a ground-floor sill is a climb-3 height";
        EXPECT_LE(o.bottom, 2.1f);
      }
      EXPECT_GE(o.top - o.bottom, 1.2f) << "room for the window probe";
      // Straight through the middle of the hole: nothing in the way.
      Vec3 from = o.center + o.outward * 0.6f;
      EXPECT_LT(RaycastLayout(L, from, -o.outward, 1.2f), 0) << Name(c) << " " << o.center;
      // Beside the hole there is wall.
      Vec3 along = Cross(Vec3::Up(), o.outward);
      float t = RaycastLayout(L, from + along * (o.width * 0.5f + 0.1f), -o.outward, 1.2f);
      EXPECT_GE(t, 0) << Name(c) << " " << o.center;
    }
    EXPECT_GE(doors, 1) << Name(c);
  }
}

TEST(BuildingLayoutTest, LootRestsOnFloorsAndRampsReachWhatTheyServe) {
  for (const Case& c : kCases) {
    BuildingLayout L = MakeBuildingLayout(c.kind, c.mirrored);
    for (Vec3 p : L.lootInside) {
      float t = Ray(L, p + Vec3{0, 0.5f, 0}, Vec3::Down(), 1.0f);
      EXPECT_NEAR(t, 0.5f, 0.01f) << Name(c) << " " << p;
    }
    for (const BoxPiece& p : L.pieces) {
      if (p.kind != PieceKind::Ramp) continue;
      float slope = Angle(p.rotation * Vec3::Up(), Vec3::Up());
      EXPECT_GT(slope, 10);
      EXPECT_LT(slope, 30) << Name(c);
      // The top end of the ramp meets a floor, the roof or the dock.
      float top = p.TopY();
      bool serves =
          std::fabs(top - L.roofHeight) < 0.05f || std::fabs(top - BuildingDims::kLedge) < 0.05f;
      for (float f : L.floorHeights) serves |= std::fabs(top - f) < 0.05f;
      EXPECT_TRUE(serves) << Name(c) << " ramp top " << top;
    }
    if (L.roofWalkable) {
      bool ramp = false;
      for (const BoxPiece& p : L.pieces)
        ramp |= p.kind == PieceKind::Ramp && std::fabs(p.TopY() - L.roofHeight) < 0.05f;
      EXPECT_TRUE(ramp) << Name(c);
    }
  }
}

TEST(BuildingLayoutTest, DropLinksStartOnASurfaceAndLandInTheOpen) {
  for (const Case& c : kCases) {
    BuildingLayout L = MakeBuildingLayout(c.kind, c.mirrored);
    ASSERT_FALSE(L.links.empty()) << Name(c);
    for (const LayoutLink& l : L.links) {
      EXPECT_EQ(l.kind, LinkKind::DropDown);
      float t = RaycastLayout(L, l.start + Vec3{0, 0.5f, 0}, Vec3::Down(), 1.0f);
      EXPECT_NEAR(t, 0.5f, 0.01f) << Name(c) << " start " << l.start;
      EXPECT_NEAR(l.end.y, 0, 1e-4f);
      EXPECT_LT(RaycastLayout(L, l.end + Vec3{0, 0.05f, 0}, Vec3::Up(), 10.0f), 0)
          << Name(c) << " end under cover " << l.end;
      // The straight line from above the end back up to the start is clear.
      Vec3 hop = l.end + Vec3{0, l.start.y + 0.5f, 0};
      Vec3 d = (l.start + Vec3{0, 0.5f, 0}) - hop;
      EXPECT_LT(RaycastLayout(L, hop, d.Normalized(), d.Length()), 0) << Name(c);
    }
  }
}

TEST(BuildingLayoutTest, MirroredLayoutIsTheReflectionOfTheOriginal) {
  for (BuildingKind k : {BuildingKind::Cottage, BuildingKind::TwoStorey, BuildingKind::Warehouse}) {
    BuildingLayout a = MakeBuildingLayout(k), b = MakeBuildingLayout(k, true);
    ASSERT_EQ(a.pieces.size(), b.pieces.size());
    for (size_t i = 0; i < a.pieces.size(); ++i) {
      EXPECT_NEAR(a.pieces[i].center.x, -b.pieces[i].center.x, 1e-5f);
      EXPECT_NEAR(a.pieces[i].TopY(), b.pieces[i].TopY(), 1e-4f);
    }
    // A ray and its mirror hit the same distance.
    for (const BoxPiece& p : a.pieces) {
      Vec3 o = p.center + Vec3{0.3f, 20, 0.2f};
      float ta = RaycastLayout(a, o, Vec3::Down(), 40);
      float tb = RaycastLayout(b, {-o.x, o.y, o.z}, Vec3::Down(), 40);
      EXPECT_NEAR(ta, tb, 1e-4f);
    }
  }
}
