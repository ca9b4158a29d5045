// A triangle mesh as the renderer draws it: a flat list of triangles (three
// vertices each, no sharing) so every face keeps its own normal and colour,
// which gives the low-poly look. The renderer uploads it by id and version.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.hpp"
#include "platform/core/Math.hpp"

namespace isl {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Color color = Color::White();  // multiplied with the material colour
};

class Mesh {
 public:
  Mesh();
  std::string name;
  std::vector<MeshVertex> vertices;  // 3 per triangle

  uint64_t id() const { return id_; }
  uint32_t version() const { return version_; }
  int triangleCount() const { return static_cast<int>(vertices.size() / 3); }
  /// Local bounds, refreshed by MarkChanged.
  Vec3 boundsMin() const { return min_; }
  Vec3 boundsMax() const { return max_; }

  /// Adds a triangle with its face normal (corners clockwise seen from the front).
  void AddTriangle(Vec3 a, Vec3 b, Vec3 c, Color color = Color::White());
  /// Two triangles a-b-c, a-c-d (clockwise seen from the front).
  void AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color = Color::White());
  /// Call after editing `vertices` directly: recomputes bounds, bumps the version.
  void MarkChanged();

 private:
  uint64_t id_;
  uint32_t version_ = 1;
  Vec3 min_, max_;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace isl
