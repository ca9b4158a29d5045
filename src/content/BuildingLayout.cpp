#include "content/BuildingLayout.hpp"

#include <algorithm>
#include <cmath>

namespace isl::content {

namespace {

using D = BuildingDims;

struct Hole {
  float at, width, bottom, top;  // along the wall, heights above the ground outside
  OpeningKind kind;
};

struct Builder {
  BuildingLayout& L;

  void Box(PieceKind kind, Vec3 lo, Vec3 hi) {
    L.pieces.push_back({kind, (lo + hi) * 0.5f, (hi - lo) * 0.5f, Quat::Identity()});
  }

  /// A wall along x (alongX) or z whose middle plane is at `plane`, from s0 to
  /// s1, floor y0 to ceiling y1, with the given holes; `outward` is the sign of
  /// the normal's axis component.
  void Wall(bool alongX, float plane, float s0, float s1, float y0, float y1, float outward,
            std::vector<Hole> holes, int floor) {
    std::sort(holes.begin(), holes.end(), [](const Hole& a, const Hole& b) { return a.at < b.at; });
    const float t = D::kWall * 0.5f;
    auto piece = [&](float a, float b, float lo, float hi) {
      if (b - a < 1e-3f || hi - lo < 1e-3f) return;
      if (alongX)
        Box(PieceKind::Wall, {a, lo, plane - t}, {b, hi, plane + t});
      else
        Box(PieceKind::Wall, {plane - t, lo, a}, {plane + t, hi, b});
    };
    float cursor = s0;
    for (const Hole& h : holes) {
      float a = h.at - h.width * 0.5f, b = h.at + h.width * 0.5f;
      piece(cursor, a, y0, y1);
      piece(a, b, y0, h.bottom);
      piece(a, b, h.top, y1);
      cursor = b;
      Opening o;
      o.kind = h.kind;
      o.center = alongX ? Vec3{h.at, (h.bottom + h.top) * 0.5f, plane}
                        : Vec3{plane, (h.bottom + h.top) * 0.5f, h.at};
      o.outward = alongX ? Vec3{0, 0, outward} : Vec3{outward, 0, 0};
      o.width = h.width;
      o.bottom = h.bottom;
      o.top = h.top;
      o.floor = floor;
      L.openings.push_back(o);
    }
    piece(cursor, s1, y0, y1);
  }

  /// A tilted slab whose top surface runs straight from `from` to `to` (both on
  /// the centre line of the walking surface), `halfWidth` to either side in x.
  void RampAlongZ(Vec3 from, Vec3 to, float halfWidth, float thickness) {
    Vec3 d = to - from;
    float len = d.Length();
    // Pitch: positive looks down, so a ramp rising toward +z has negative pitch.
    float pitch = -std::atan2(d.y, std::fabs(d.z)) * kRad2Deg;
    Quat q = Quat::Euler(pitch, d.z < 0 ? 180.0f : 0.0f, 0);
    Vec3 up = q * Vec3::Up();
    Vec3 c = (from + to) * 0.5f - up * (thickness * 0.5f);
    L.pieces.push_back({PieceKind::Ramp, c, {halfWidth, thickness * 0.5f, len * 0.5f}, q});
  }

  void Climb(ClimbKind k, Vec3 approach, Vec3 facing, float height) {
    L.climbs.push_back({k, approach, facing, height});
  }
  void Drop(Vec3 top, Vec3 ground) { L.links.push_back({LinkKind::DropDown, top, ground, false}); }
};

// The two ground-floor window heights: sill and head above the ground outside.
Hole Window(float at, float width = 1.2f) {
  return {at, width, D::kSillHeight, D::kWindowTop, OpeningKind::Window};
}
Hole Door(float at, float width, float floorY) {
  return {at, width, floorY, floorY + D::kDoorHeight, OpeningKind::Door};
}

void Cottage(BuildingLayout& L) {
  Builder b{L};
  const float hx = 4, hz = 5, t = D::kWall, y0 = D::kSlabTop, y1 = 3.6f, roof = 3.9f;
  L.halfSize = {hx, hz};
  L.plotHalfSize = {6.1f, 9.0f};
  L.floorHeights = {y0};
  L.roofHeight = roof;
  L.roofWalkable = true;
  b.Box(PieceKind::Slab, {-hx, -0.6f, -hz}, {hx, y0, hz});
  b.Wall(true, -hz + t / 2, -hx, hx, y0, y1, -1,
         {Door(0, BuildingDims::kDoorWidth, y0), Window(-2.4f), Window(2.4f)}, 0);
  b.Wall(true, hz - t / 2, -hx, hx, y0, y1, +1, {Window(-2.0f), Window(2.0f)}, 0);
  b.Wall(false, -hx + t / 2, -hz + t, hz - t, y0, y1, -1, {Window(-2.2f), Window(2.2f)}, 0);
  b.Wall(false, hx - t / 2, -hz + t, hz - t, y0, y1, +1, {}, 0);  // the ramp runs along it
  b.Box(PieceKind::Roof, {-hx, y1, -hz}, {hx, roof, hz});
  // Outside ramp up beside the +x wall, starting just below the ground and
  // running head-on into a landing that widens the roof at the back. It stands
  // 0.5 m off the wall: where a slope runs right alongside a flat top at
  // nearly its height, the navigation mesh drops a band of the slope as a
  // ledge.
  const float landing = 3.0f, rx = hx + 0.5f + 0.7f;
  b.RampAlongZ({rx, -0.2f, -hz - 0.5f}, {rx, roof, landing}, 0.7f, 0.3f);
  b.Box(PieceKind::Roof, {hx, y1, landing}, {rx + 0.7f, roof, hz});
  // Yard walls in front, a gap for the path to the door.
  const float yz = -8.5f;
  b.Box(PieceKind::LowWall, {-hx, 0, yz - t / 2}, {-1.0f, D::kLowWall, yz + t / 2});
  b.Box(PieceKind::LowWall, {1.0f, 0, yz - t / 2}, {hx, D::kLowWall, yz + t / 2});

  b.Climb(ClimbKind::LowWall, {-2.5f, 0, yz - t / 2 - 0.45f}, {0, 0, 1}, D::kLowWall);
  b.Climb(ClimbKind::Sill, {2.4f, 0, -hz - 0.45f}, {0, 0, 1}, D::kSillHeight);
  b.Climb(ClimbKind::Sill, {-hx - 0.45f, 0, 2.2f}, {1, 0, 0}, D::kSillHeight);
  b.Climb(ClimbKind::Sill, {2.0f, 0, hz + 0.45f}, {0, 0, -1}, D::kSillHeight);

  // Off the roof at the back and on the side without the ramp.
  b.Drop({0, roof, hz - 0.6f}, {0, 0, hz + 1.6f});
  b.Drop({-hx + 0.6f, roof, 0}, {-hx - 1.6f, 0, 0});

  L.lootInside = {{-2.0f, y0, 2.0f}, {2.0f, y0, -2.5f}, {1.5f, roof, 2.0f}};
  L.lootNear = {{-2.5f, 0, -6.8f}, {-hx - 2.0f, 0, 3.5f}};
}

void TwoStorey(BuildingLayout& L) {
  Builder b{L};
  const float hx = 5, hz = 7, t = D::kWall, y0 = D::kSlabTop;
  const float c0 = y0 + D::kStorey - 0.3f;  // ceiling of the ground floor
  const float f1 = c0 + 0.3f;               // upper floor
  const float c1 = f1 + D::kStorey - 0.2f, roof = c1 + 0.3f;
  L.halfSize = {hx, hz};
  L.plotHalfSize = {hx + 0.5f, hz + 4.5f};
  L.floorHeights = {y0, f1};
  L.roofHeight = roof;
  L.roofWalkable = false;
  b.Box(PieceKind::Slab, {-hx, -0.6f, -hz}, {hx, y0, hz});
  b.Wall(true, -hz + t / 2, -hx, hx, y0, c0, -1,
         {Door(-1.5f, BuildingDims::kDoorWidth, y0), Window(1.5f), Window(-3.6f)}, 0);
  b.Wall(true, hz - t / 2, -hx, hx, y0, c0, +1,
         {Door(0, BuildingDims::kDoorWidth, y0), Window(-3.0f)}, 0);
  b.Wall(false, -hx + t / 2, -hz + t, hz - t, y0, c0, -1, {Window(-3.0f), Window(3.0f)}, 0);
  b.Wall(false, hx - t / 2, -hz + t, hz - t, y0, c0, +1, {}, 0);  // the stairs run along it
  // Upper floor with a stairwell cut over the ramp (x 3..5, z -2.5..5.5).
  const float sx = 3.0f, sz0 = -2.5f, sz1 = 5.5f;
  b.Box(PieceKind::Slab, {-hx, c0, -hz}, {sx, f1, hz});
  b.Box(PieceKind::Slab, {sx, c0, -hz}, {hx, f1, sz0});
  b.Box(PieceKind::Slab, {sx, c0, sz1}, {hx, f1, hz});
  b.RampAlongZ({(sx + hx - t) * 0.5f, y0, sz1}, {(sx + hx - t) * 0.5f, f1, sz0},
               (hx - t - sx) * 0.5f, 0.3f);
  auto upWin = [&](float at) { return Hole{at, 1.2f, f1 + 1.0f, f1 + 2.4f, OpeningKind::Window}; };
  b.Wall(true, -hz + t / 2, -hx, hx, f1, c1, -1,
         {Door(0, BuildingDims::kDoorWidth, f1), upWin(-3), upWin(3)}, 1);
  b.Wall(true, hz - t / 2, -hx, hx, f1, c1, +1, {upWin(-2.5f), upWin(2.5f)}, 1);
  b.Wall(false, -hx + t / 2, -hz + t, hz - t, f1, c1, -1, {upWin(-3), upWin(3)}, 1);
  b.Wall(false, hx - t / 2, -hz + t, hz - t, f1, c1, +1, {}, 1);
  b.Box(PieceKind::Roof, {-hx, c1, -hz}, {hx, roof, hz});
  // Balcony over the front door, no railing at its front: bots drop from it.
  // Big enough that it stays walkable once the navigation mesh keeps its
  // distance from the edges.
  b.Box(PieceKind::Slab, {-3.0f, c0, -hz - 3.0f}, {3.0f, f1, -hz});
  b.Drop({0, f1, -hz - 2.4f}, {0, 0, -hz - 4.2f});

  b.Climb(ClimbKind::Sill, {1.5f, 0, -hz - 0.45f}, {0, 0, 1}, D::kSillHeight);
  b.Climb(ClimbKind::Sill, {-hx - 0.45f, 0, 3.0f}, {1, 0, 0}, D::kSillHeight);
  b.Climb(ClimbKind::Sill, {-3.0f, 0, hz + 0.45f}, {0, 0, -1}, D::kSillHeight);

  L.lootInside = {{-2.5f, y0, 2.0f}, {1.0f, y0, -4.0f}, {-2.5f, f1, -3.0f}, {1.5f, f1, 4.0f}};
  L.lootNear = {{hx + 1.5f, 0, -5.0f}, {-hx - 1.5f, 0, 5.0f}};
}

void Warehouse(BuildingLayout& L) {
  Builder b{L};
  const float hx = 8, hz = 6, t = D::kWall, y0 = D::kSlabTop, y1 = 5.8f, roof = 6.1f;
  L.halfSize = {hx, hz};
  L.plotHalfSize = {11.5f, 10.0f};
  L.floorHeights = {y0};
  L.roofHeight = roof;
  L.roofWalkable = false;
  b.Box(PieceKind::Slab, {-hx, -0.6f, -hz}, {hx, y0, hz});
  b.Wall(true, -hz + t / 2, -hx, hx, y0, y1, -1,
         {Door(0, 3.0f, y0), Window(-5.0f, 1.6f), Window(5.0f, 1.6f)}, 0);
  b.Wall(true, hz - t / 2, -hx, hx, y0, y1, +1, {Door(-4.0f, 3.0f, y0), Window(3.0f), Window(6.0f)},
         0);
  b.Wall(false, -hx + t / 2, -hz + t, hz - t, y0, y1, -1, {Window(-2.5f), Window(2.5f)}, 0);
  b.Wall(false, hx - t / 2, -hz + t, hz - t, y0, y1, +1, {}, 0);
  b.Box(PieceKind::Roof, {-hx, y1, -hz}, {hx, roof, hz});
  // Loading dock along the +x wall with a ramp at its back end.
  const float dx0 = hx, dx1 = hx + 3.0f, dz = 5.0f;
  b.Box(PieceKind::Ledge, {dx0, -0.6f, -dz}, {dx1, D::kLedge, dz});
  b.RampAlongZ({(dx0 + dx1) * 0.5f + 0.5f, -0.15f, dz + 4.5f},
               {(dx0 + dx1) * 0.5f + 0.5f, D::kLedge, dz}, 1.0f, 0.3f);
  b.Drop({dx1 - 0.6f, D::kLedge, -2.0f}, {dx1 + 1.3f, 0, -2.0f});
  b.Drop({dx0 + 1.5f, D::kLedge, -dz + 0.6f}, {dx0 + 1.5f, 0, -dz - 1.3f});

  b.Climb(ClimbKind::Ledge, {dx1 + 0.45f, 0, -2.0f}, {-1, 0, 0}, D::kLedge);
  b.Climb(ClimbKind::Sill, {-5.0f, 0, -hz - 0.45f}, {0, 0, 1}, D::kSillHeight);
  b.Climb(ClimbKind::Sill, {-hx - 0.45f, 0, -2.5f}, {1, 0, 0}, D::kSillHeight);

  L.lootInside = {{-4.0f, y0, 0}, {4.0f, y0, 2.0f}, {0, y0, -3.0f}, {-5.5f, y0, 4.0f}};
  L.lootNear = {{dx0 + 1.5f, D::kLedge, 0}, {-hx - 1.5f, 0, 3.0f}};
}

Vec3 MirrorX(Vec3 v) {
  return {-v.x, v.y, v.z};
}
// Reflection through the x = 0 plane conjugates a rotation to (x, -y, -z, w).
Quat MirrorX(Quat q) {
  return {q.x, -q.y, -q.z, q.w};
}

void Mirror(BuildingLayout& L) {
  for (BoxPiece& p : L.pieces) {
    p.center = MirrorX(p.center);
    p.rotation = MirrorX(p.rotation);
  }
  for (Opening& o : L.openings) {
    o.center = MirrorX(o.center);
    o.outward = MirrorX(o.outward);
  }
  for (Vec3& v : L.lootInside) v = MirrorX(v);
  for (Vec3& v : L.lootNear) v = MirrorX(v);
  for (ClimbSpot& c : L.climbs) {
    c.approach = MirrorX(c.approach);
    c.facing = MirrorX(c.facing);
  }
  for (LayoutLink& l : L.links) {
    l.start = MirrorX(l.start);
    l.end = MirrorX(l.end);
  }
}

}  // namespace

const char* BuildingKindName(BuildingKind k) {
  switch (k) {
    case BuildingKind::Cottage:
      return "Cottage";
    case BuildingKind::TwoStorey:
      return "TwoStorey";
    case BuildingKind::Warehouse:
      return "Warehouse";
  }
  return "Building";
}

float BoxPiece::TopY() const {
  float top = -1e30f;
  for (int i = 0; i < 8; ++i) {
    Vec3 c{(i & 1) ? halfExtents.x : -halfExtents.x, (i & 2) ? halfExtents.y : -halfExtents.y,
           (i & 4) ? halfExtents.z : -halfExtents.z};
    top = std::max(top, (center + rotation * c).y);
  }
  return top;
}

BuildingLayout MakeBuildingLayout(BuildingKind kind, bool mirrored) {
  BuildingLayout L;
  L.kind = kind;
  switch (kind) {
    case BuildingKind::Cottage:
      Cottage(L);
      break;
    case BuildingKind::TwoStorey:
      TwoStorey(L);
      break;
    case BuildingKind::Warehouse:
      Warehouse(L);
      break;
  }
  if (mirrored) {
    Mirror(L);
    L.mirrored = true;
  }
  return L;
}

void LayoutTriangles(const BuildingLayout& layout, std::vector<Vec3>& vertices,
                     std::vector<uint32_t>& indices) {
  // Corner i has bit 0 for +x, bit 1 for +y, bit 2 for +z.
  static const uint32_t kFaces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3},
                                        {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
  for (const BoxPiece& p : layout.pieces) {
    uint32_t base = uint32_t(vertices.size());
    for (int i = 0; i < 8; ++i) {
      Vec3 h = p.halfExtents;
      Vec3 c{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
      vertices.push_back(p.center + p.rotation * c);
    }
    for (const auto& f : kFaces) {
      for (uint32_t k : {f[0], f[1], f[2], f[0], f[2], f[3]}) indices.push_back(base + k);
    }
  }
}

float RaycastBox(const BoxPiece& box, Vec3 origin, Vec3 dir, float maxDistance, Vec3* normal) {
  Quat inv = box.rotation.Inverse();
  Vec3 o = inv * (origin - box.center);
  Vec3 d = inv * dir;
  float tmin = 0, tmax = maxDistance;
  int axis = -1;
  float sign = 0;
  for (int a = 0; a < 3; ++a) {
    float h = box.halfExtents[a];
    if (std::fabs(d[a]) < 1e-9f) {
      if (o[a] < -h || o[a] > h) return -1;
      continue;
    }
    float t1 = (-h - o[a]) / d[a], t2 = (h - o[a]) / d[a];
    float s = -1;
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    if (t1 > tmin) {
      tmin = t1;
      axis = a;
      sign = s;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return -1;
  }
  if (axis < 0) return -1;  // the origin is inside the box
  if (normal) {
    Vec3 n;
    n[axis] = sign;
    *normal = box.rotation * n;
  }
  return tmin;
}

float RaycastLayout(const BuildingLayout& layout, Vec3 origin, Vec3 dir, float maxDistance,
                    Vec3* normal) {
  float best = -1;
  for (const BoxPiece& p : layout.pieces) {
    Vec3 n;
    float t = RaycastBox(p, origin, dir, maxDistance, &n);
    if (t >= 0 && (best < 0 || t < best)) {
      best = t;
      if (normal) *normal = n;
    }
  }
  return best;
}

}  // namespace isl::content
