/*
 * Appends triangles and boxes to one shared vertex list with index triples, and condenses the
 * whole input into a 64-bit hash. The Add methods offset their indices by the number of vertices
 * already there, so calls can be mixed freely. The hash is what a saved mesh is matched by, so
 * input that shapes the mesh has to go through it.
 */
#include <cstring>

#include "platform/navigation/NavMeshTypes.hpp"

namespace isl {

void NavMeshInput::AddTriangle(Vec3 a, Vec3 b, Vec3 c) {
  uint32_t base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c});
  indices.insert(indices.end(), {base, base + 1, base + 2});
}

void NavMeshInput::AddBox(Vec3 center, Vec3 extents, Quat rotation, bool solid) {
  uint32_t base = static_cast<uint32_t>(vertices.size());
  // Bit 0 of the corner number picks the x side, bit 1 y and bit 2 z: corner 5 is +x, -y, +z. The
  // face table relies on this numbering.
  for (int i = 0; i < 8; ++i) {
    Vec3 local{i & 1 ? extents.x : -extents.x, i & 2 ? extents.y : -extents.y,
               i & 4 ? extents.z : -extents.z};
    vertices.push_back(center + rotation * local);
  }
  // Faces wound counter-clockwise seen from outside (Recast wants the top
  // faces' normals up to call them walkable).
  static const uint32_t faces[12][3] = {
      {2, 6, 7}, {2, 7, 3},  // +y
      {0, 1, 5}, {0, 5, 4},  // -y
      {1, 3, 7}, {1, 7, 5},  // +x
      {0, 4, 6}, {0, 6, 2},  // -x
      {4, 5, 7}, {4, 7, 6},  // +z
      {0, 2, 3}, {0, 3, 1},  // -z
  };
  for (auto& f : faces) indices.insert(indices.end(), {base + f[0], base + f[1], base + f[2]});
  if (solid) solidVolumes.push_back({center, extents, rotation});
}

namespace {
struct Fnv {
  uint64_t h = 1469598103934665603ULL;
  void Bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ULL;
    }
  }
  template <class T>
  void Value(const T& v) {
    Bytes(&v, sizeof v);
  }
  void V(Vec3 v) {
    Value(v.x);
    Value(v.y);
    Value(v.z);
  }
};
}  // namespace

// Values go in one by one, since hashing whole structs would take in padding bytes. The thread
// count is left out, so changing it keeps the hash. Order counts: the same triangles listed
// differently hash differently.
uint64_t NavMeshInput::Hash() const {
  Fnv f;
  const uint32_t version = 3;  // bump when the build itself changes
  f.Value(version);
  const NavMeshBuildSettings& s = settings;
  for (float v :
       {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight})
    f.Value(v);
  f.Value(s.tileSize);
  f.Value(s.minRegionSize);
  f.Value(trianglesArePolygons);
  // Each list's length goes in before its contents, so an element cannot pass from one list to the
  // next unnoticed.
  uint64_t n = vertices.size();
  f.Value(n);
  for (Vec3 v : vertices) f.V(v);
  n = indices.size();
  f.Value(n);
  if (!indices.empty()) f.Bytes(indices.data(), indices.size() * sizeof(uint32_t));
  n = solidVolumes.size();
  f.Value(n);
  for (auto& v : solidVolumes) {
    f.V(v.center);
    f.V(v.extents);
    f.Value(v.rotation.x);
    f.Value(v.rotation.y);
    f.Value(v.rotation.z);
    f.Value(v.rotation.w);
  }
  n = links.size();
  f.Value(n);
  for (auto& l : links) {
    f.V(l.start);
    f.V(l.end);
    f.Value(static_cast<int>(l.kind));
    f.Value(l.biDirectional);
    f.Value(l.radius);
  }
  return f.h;
}

const char* ToString(NavMeshPathStatus s) {
  switch (s) {
    case NavMeshPathStatus::PathComplete:
      return "PathComplete";
    case NavMeshPathStatus::PathPartial:
      return "PathPartial";
    default:
      return "PathInvalid";
  }
}

}  // namespace isl
