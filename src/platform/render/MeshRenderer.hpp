// Draws a mesh at its node's world transform with a material: flat-shaded
// in the sun, or unlit; a colour with alpha below 1 blends (transparent,
// drawn after the opaque scene, back to front).
#pragma once

#include <vector>

#include "platform/core/Color.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/scene/Component.hpp"

namespace isl {

struct Material {
  Color color = Color::White();
  /// Ignores the sun and ambient (markers, glowing things); fog still applies.
  bool unlit = false;
  /// Draws both sides (walls seen from inside, thin leaves). Transparent ones always do.
  bool doubleSided = false;
  bool transparent() const { return color.a < 0.999f; }
};

/// A coarser mesh drawn from `distance` metres on (scaled by the quality
/// preset's detail scale).
struct MeshLod {
  MeshPtr mesh;
  float distance = 0;
};

class MeshRenderer : public Component {
 public:
  ISL_CLONEABLE(MeshRenderer)
  MeshRenderer() = default;
  MeshRenderer(MeshPtr m, Material mat) : mesh(std::move(m)), material(mat) {}

  MeshPtr mesh;
  Material material;
  bool castShadows = true;
  /// Coarser meshes by rising distance; the bounds of `mesh` serve for all.
  std::vector<MeshLod> lods;
  /// Metres beyond which it is not drawn at all (0: up to the draw distance);
  /// scaled by the preset's detail scale.
  float cullDistance = 0;
  /// Lies under what stands on it (terrain, the sea bed): the light way draws
  /// it after the other opaque renderers, so what covers it hides its pixels
  /// before they are shaded instead of after.
  bool ground = false;

  void OnEnable() override;
  void OnDisable() override;

  /// World-space bounding box of the mesh (node transform applied).
  void WorldBounds(Vec3& outMin, Vec3& outMax) const;
};

}  // namespace isl
