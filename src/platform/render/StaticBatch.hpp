// Static batching: scenery that never moves is merged, per square cell of
// the ground plan and per material, into one mesh a cell, so a town costs a
// handful of draws instead of one per house. Levels of detail and cull
// distances carry over: renderers that share them merge level by level.
#pragma once

#include <vector>

namespace isl {

class MeshRenderer;
class Scene;
class SceneNode;

struct StaticBatchStats {
  int batches = 0;  // merged renderers made
  int merged = 0;   // originals disabled
};

/// Merges `renderers` (world transforms baked in) into new renderers on
/// children of `parent`, which must sit at the world origin unrotated and
/// unscaled. Cells are `cellSize` metres on x and z, by each original's
/// bounds centre. The originals are disabled; their nodes stay (colliders,
/// names and game logic keep working). Transparent ones are left alone.
StaticBatchStats BatchStatic(Scene& scene, SceneNode& parent,
                             const std::vector<MeshRenderer*>& renderers, float cellSize);

}  // namespace isl
