/*
 * Builds flat-shaded triangle meshes for basic solids, planes and height grids, and merges
 * finished meshes into larger ones. Round shapes become a profile of radius and height that one
 * routine revolves around y; the box and plane lay out quads directly. Both routes pass an outward
 * direction with the corners, so winding is settled in one place. Terrain orients its own
 * triangles, since it needs the upward normal to choose a colour. MarkChanged comes after the last
 * vertex, because it refreshes bounds and version.
 */
#include "platform/render/MeshFactory.hpp"

#include <algorithm>
#include <cmath>

namespace isl {

namespace {

// Adds the triangle with the winding that makes its normal face `outward`.
void AddFacing(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 outward, Color color) {
  // The cross product changes sign when b and c trade places, so one swap turns the face outward
  // and callers may list corners in either direction.
  Vec3 n = Cross(b - a, c - a);
  if (n.SqrLength() < 1e-14f) return;  // degenerate: nothing to draw
  if (Dot(n, outward) < 0) std::swap(b, c);
  m.AddTriangle(a, b, c, color);
}

// Splits along a-c, so the corners must go round the quad in order. A half without area is dropped
// on its own.
void AddQuadFacing(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward, Color color) {
  AddFacing(m, a, b, c, outward, color);
  AddFacing(m, a, c, d, outward, color);
}

struct ProfilePoint {
  float radius, y;
};

// A surface of revolution around y from a profile listed bottom to top; the
// outward side of each profile segment is to its right (dy, -dr).
MeshPtr Lathe(const std::vector<ProfilePoint>& profile, int segments, Color color,
              const char* name) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = name;
  segments = std::max(3, segments);
  auto at = [&](const ProfilePoint& p, int s) {
    // The modulo brings the last column back to angle 0, so the seam reuses the first column's
    // exact positions instead of ones a rounding error away.
    float a = 2 * kPi * static_cast<float>(s % segments) / segments;
    return Vec3{p.radius * std::cos(a), p.y, p.radius * std::sin(a)};
  };
  for (size_t i = 0; i + 1 < profile.size(); ++i) {
    const ProfilePoint& p0 = profile[i];
    const ProfilePoint& p1 = profile[i + 1];
    // For a cylinder's bottom cap, from (0, -h) to (radius, -h), nr is 0 and ny is -radius:
    // straight down. Its side has nr 2h and ny 0: away from the axis. Only the direction counts,
    // so the length is left as it is.
    float nr = p1.y - p0.y, ny = -(p1.radius - p0.radius);
    if (std::fabs(nr) + std::fabs(ny) < 1e-7f) continue;
    for (int s = 0; s < segments; ++s) {
      float mid = 2 * kPi * (s + 0.5f) / segments;
      Vec3 outward = Vec3{std::cos(mid) * nr, ny, std::sin(mid) * nr};
      Vec3 a = at(p0, s), b = at(p0, s + 1), c = at(p1, s + 1), d = at(p1, s);
      if (p0.radius < 1e-6f)
        AddFacing(*mesh, a, c, d, outward, color);
      else if (p1.radius < 1e-6f)
        AddFacing(*mesh, a, b, c, outward, color);
      else
        AddQuadFacing(*mesh, a, b, c, d, outward, color);
    }
  }
  mesh->MarkChanged();
  return mesh;
}

// Latitude rows of a sphere split at the equator into two hemispheres `gap` apart.
std::vector<ProfilePoint> RoundProfile(float radius, float gap, int rings) {
  rings = std::max(2, rings + (rings & 1));  // even, so the equator is a row
  std::vector<ProfilePoint> rows;
  for (int i = 0; i <= rings; ++i) {
    float lat = -kPi / 2 + kPi * static_cast<float>(i) / rings;
    // The cosine at a pole can come out as a tiny non-zero number; snapping to 0 keeps a large
    // radius from scaling it past Lathe's axis test.
    float r = std::fabs(std::cos(lat)) < 1e-6f ? 0.0f : radius * std::cos(lat);
    float y = radius * std::sin(lat);
    if (i * 2 == rings) {
      rows.push_back({r, -gap / 2});
      if (gap > 1e-6f) rows.push_back({r, gap / 2});
    } else {
      rows.push_back({r, y + (i * 2 < rings ? -gap / 2 : gap / 2)});
    }
  }
  return rows;
}

}  // namespace

MeshPtr MakeBox(Vec3 size, Color color) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Box";
  Vec3 h = size * 0.5f;
  auto corner = [&](int i) {
    // Bits 0, 1 and 2 of the index choose the positive side on x, y and z: corner 5 is (h.x, -h.y,
    // h.z).
    return Vec3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
  };
  // Each face: four corner indices going round, and its outward normal.
  const int faces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3},
                           {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
  const Vec3 normals[6] = {Vec3::Right(), Vec3::Left(),    Vec3::Up(),
                           Vec3::Down(),  Vec3::Forward(), Vec3::Back()};
  for (int f = 0; f < 6; ++f)
    AddQuadFacing(*mesh, corner(faces[f][0]), corner(faces[f][1]), corner(faces[f][2]),
                  corner(faces[f][3]), normals[f], color);
  mesh->MarkChanged();
  return mesh;
}

MeshPtr MakeSphere(float radius, int segments, int rings, Color color) {
  return Lathe(RoundProfile(radius, 0, rings), segments, color, "Sphere");
}

MeshPtr MakeCapsule(float radius, float height, int segments, int rings, Color color) {
  // Radius 0.5 and height 2 leave a body of 1, which puts the poles at y -1 and 1. A height below
  // twice the radius gives a plain sphere.
  float body = std::max(0.0f, height - 2 * radius);
  return Lathe(RoundProfile(radius, body, rings), segments, color, "Capsule");
}

MeshPtr MakeCylinder(float radius, float height, int segments, bool capped, Color color) {
  float h = height / 2;
  std::vector<ProfilePoint> p;
  if (capped) p.push_back({0, -h});
  p.push_back({radius, -h});
  p.push_back({radius, h});
  if (capped) p.push_back({0, h});
  return Lathe(p, segments, color, "Cylinder");
}

MeshPtr MakeCone(float radius, float height, int segments, Color color) {
  float h = height / 2;
  return Lathe({{0, -h}, {radius, -h}, {0, h}}, segments, color, "Cone");
}

MeshPtr MakePlane(float width, float depth, int subdivisions, Color color) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Plane";
  int n = std::max(1, subdivisions);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      float x0 = -width / 2 + width * i / n, x1 = -width / 2 + width * (i + 1) / n;
      float z0 = -depth / 2 + depth * j / n, z1 = -depth / 2 + depth * (j + 1) / n;
      AddQuadFacing(*mesh, {x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}, Vec3::Up(), color);
    }
  mesh->MarkChanged();
  return mesh;
}

float Heightfield::At(int column, int row) const {
  column = Clamp(column, 0, columns - 1);
  row = Clamp(row, 0, rows - 1);
  return heights[static_cast<size_t>(row) * columns + column];
}

float Heightfield::SampleHeight(float x, float z) const {
  if (!valid()) return origin.y;
  float fx = Clamp((x - origin.x) / cellSize, 0.0f, static_cast<float>(columns - 1));
  float fz = Clamp((z - origin.z) / cellSize, 0.0f, static_cast<float>(rows - 1));
  // Stopping at the second-last sample keeps c + 1 and r + 1 inside the grid: with 5 columns, the
  // far edge has fx 4, so c is 3 and tx is 1.
  int c = std::min(static_cast<int>(fx), columns - 2), r = std::min(static_cast<int>(fz), rows - 2);
  float tx = fx - c, tz = fz - r;
  float h0 = LerpUnclamped(At(c, r), At(c + 1, r), tx);
  float h1 = LerpUnclamped(At(c, r + 1), At(c + 1, r + 1), tx);
  return origin.y + LerpUnclamped(h0, h1, tz);
}

MeshPtr MakeTerrain(const Heightfield& f, const TerrainColoring& coloring) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Terrain";
  if (!f.valid()) return mesh;
  mesh->vertices.reserve(static_cast<size_t>(f.columns - 1) * (f.rows - 1) * 6);
  auto p = [&](int c, int r) {
    return f.origin + Vec3{c * f.cellSize, f.At(c, r), r * f.cellSize};
  };
  // Turns each triangle upward before colouring it, so the callback sees the normal the face will
  // be drawn with. Without a callback the face is white.
  auto tri = [&](Vec3 a, Vec3 b, Vec3 c) {
    Vec3 n = Cross(b - a, c - a);
    if (n.y < 0) {
      std::swap(b, c);
      n = -n;
    }
    Color col = coloring ? coloring((a + b + c) / 3.0f, n.Normalized()) : Color::White();
    mesh->AddTriangle(a, b, c, col);
  };
  for (int r = 0; r + 1 < f.rows; ++r)
    for (int c = 0; c + 1 < f.columns; ++c) {
      Vec3 a = p(c, r), b = p(c + 1, r), cc = p(c + 1, r + 1), d = p(c, r + 1);
      // Alternate the diagonal so the facets do not all lean one way.
      if ((r + c) & 1) {
        tri(a, b, cc);
        tri(a, cc, d);
      } else {
        tri(a, b, d);
        tri(b, cc, d);
      }
    }
  mesh->MarkChanged();
  return mesh;
}

void AppendMesh(Mesh& into, const Mesh& part, Vec3 position, Quat rotation, Vec3 scale,
                Color tint) {
  bool mirrored = scale.x * scale.y * scale.z < 0;
  // Normals scale by the inverse so they stay perpendicular to a stretched surface: at scale (2,
  // 1, 1) a 45-degree slope flattens, and its normal leans towards y. A zero axis gets 0 to avoid
  // the division.
  Vec3 inv{scale.x != 0 ? 1 / scale.x : 0, scale.y != 0 ? 1 / scale.y : 0,
           scale.z != 0 ? 1 / scale.z : 0};
  into.vertices.reserve(into.vertices.size() + part.vertices.size());
  for (size_t i = 0; i + 2 < part.vertices.size(); i += 3) {
    MeshVertex v[3];
    for (int k = 0; k < 3; ++k) {
      const MeshVertex& s = part.vertices[i + k];
      v[k].position = position + rotation * Scale(scale, s.position);
      v[k].normal = (rotation * Scale(inv, s.normal)).Normalized();
      v[k].color = s.color * tint;
    }
    // Mirroring on one or three axes reverses the winding; swapping two corners restores the front
    // side.
    if (mirrored) std::swap(v[1], v[2]);
    into.vertices.insert(into.vertices.end(), v, v + 3);
  }
  into.MarkChanged();
}

}  // namespace isl
