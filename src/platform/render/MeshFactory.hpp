// Procedural low-poly meshes. Every shape is centred on its local origin
// (the plane and terrain lie on y = 0 / their heights) with faces wound so
// their normals point outward. Sizes in world units; segment counts are
// clamped to at least 3 around and 2 rings.
#pragma once

#include <functional>
#include <vector>

#include "platform/render/Mesh.hpp"

namespace isl {

/// Box of `size` (full extents).
MeshPtr MakeBox(Vec3 size = Vec3::One(), Color color = Color::White());
MeshPtr MakeSphere(float radius = 0.5f, int segments = 12, int rings = 8,
                   Color color = Color::White());
/// Total height includes both hemispheres (a runtime's default capsule: r 0.5, h 2).
MeshPtr MakeCapsule(float radius = 0.5f, float height = 2.0f, int segments = 12, int rings = 8,
                    Color color = Color::White());
MeshPtr MakeCylinder(float radius = 0.5f, float height = 2.0f, int segments = 16,
                     bool capped = true, Color color = Color::White());
/// Base at y = -height/2, tip at +height/2.
MeshPtr MakeCone(float radius = 0.5f, float height = 1.0f, int segments = 12,
                 Color color = Color::White());
/// Facing up, `subdivisions` cells along each side.
MeshPtr MakePlane(float width = 10, float depth = 10, int subdivisions = 1,
                  Color color = Color::White());

/// Grid of heights: `columns` samples along x, `rows` along z, `cellSize` apart,
/// sample (0, 0) at `origin`. heights[row * columns + column].
struct Heightfield {
  int columns = 0, rows = 0;
  float cellSize = 1;
  Vec3 origin;
  std::vector<float> heights;

  bool valid() const {
    return columns >= 2 && rows >= 2 && cellSize > 0 &&
           heights.size() == static_cast<size_t>(columns) * rows;
  }
  float At(int column, int row) const;
  /// Bilinear height (world y) at world x, z; clamped at the edges.
  float SampleHeight(float x, float z) const;
};

/// Colour of a terrain face from its centre and normal (sand, grass, rock ...).
using TerrainColoring = std::function<Color(Vec3 center, Vec3 normal)>;
/// Two triangles per cell; an invalid heightfield gives an empty mesh.
MeshPtr MakeTerrain(const Heightfield& field, const TerrainColoring& coloring = nullptr);

/// Appends `part`, placed by position/rotation/scale and tinted, to `into`:
/// how content builds composite meshes (a tree, a house, a figure).
void AppendMesh(Mesh& into, const Mesh& part, Vec3 position = {}, Quat rotation = {},
                Vec3 scale = Vec3::One(), Color tint = Color::White());

}  // namespace isl
