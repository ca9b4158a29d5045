// Put one on a node of a scene that needs navigation: when the scene loads,
// the navigation mesh is built (or loaded from the cache) from the scene's
// static colliders on `layerMask`, plus any triangles given here, with these
// agent settings.
#pragma once

#include <vector>

#include "platform/navigation/NavMeshTypes.hpp"
#include "platform/physics/Layers.hpp"
#include "platform/scene/Component.hpp"

namespace isl {

class NavMeshSurface : public Component {
 public:
  ISL_CLONEABLE(NavMeshSurface)

  NavMeshBuildSettings settings;
  /// Layers whose static colliders count as ground and obstacles.
  LayerMask layerMask = ~Layers::Bit(Layers::IgnoreRaycast);
  /// Off: only the triangles below (and links) make the mesh.
  bool useColliders = true;
  /// Extra world-space triangles, three indices each.
  std::vector<Vec3> extraVertices;
  std::vector<uint32_t> extraIndices;
  /// With colliders off: the triangles above are the mesh's polygons as they
  /// are (a hand-made navigation mesh) instead of input to voxelize.
  bool trianglesArePolygons = false;

  /// Makes sure the navigation world exists before the scene finishes loading.
  void OnEnable() override;
};

}  // namespace isl
