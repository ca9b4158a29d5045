/*
 * Builds flat-shaded triangle lists and keeps the bounds and version in step with the vertices, so
 * that a GPU copy can tell when it is stale.
 */
#include "platform/render/Mesh.hpp"

namespace isl {

namespace {
std::atomic<uint64_t> g_nextMeshId{1};
}

Mesh::Mesh() : id_(g_nextMeshId++) {}

void Mesh::AddTriangle(Vec3 a, Vec3 b, Vec3 c, Color color) {
  Vec3 n = Cross(b - a, c - a).Normalized();
  vertices.push_back({a, n, color});
  vertices.push_back({b, n, color});
  vertices.push_back({c, n, color});
  // The first triangle seeds the bounds; otherwise their earlier value would count as a point.
  if (vertices.size() == 3) {
    min_ = max_ = a;
  }
  for (Vec3 p : {a, b, c}) {
    min_ = Min(min_, p);
    max_ = Max(max_, p);
  }
  ++version_;
}

void Mesh::AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color) {
  AddTriangle(a, b, c, color);
  AddTriangle(a, c, d, color);
}

// Call this after editing `vertices` directly: it recomputes the bounds, which can then shrink
// too.
void Mesh::MarkChanged() {
  if (vertices.empty()) {
    min_ = max_ = Vec3{};
  } else {
    min_ = max_ = vertices[0].position;
    for (const auto& v : vertices) {
      min_ = Min(min_, v.position);
      max_ = Max(max_, v.position);
    }
  }
  ++version_;
}

}  // namespace isl
