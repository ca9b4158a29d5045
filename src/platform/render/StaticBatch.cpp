/*
 * Merges the meshes of static renderers so that many small draws become few. Each usable renderer
 * gets a key from the cell of its bounds centre, its look and its detail distances, and renderers
 * with equal keys form a group. Each group then becomes one new node whose renderer holds a merged
 * mesh per detail level, after which the originals are disabled.
 */
#include "platform/render/StaticBatch.hpp"

#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "platform/render/MeshFactory.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Scene.hpp"

namespace isl {

namespace {

// Renderers that may share one merged mesh: same cell, look, shadows and detail levels.
struct BatchKey {
  int cx, cz;
  float r, g, b, a;
  bool unlit, doubleSided, castShadows;
  float cullDistance;
  std::vector<float> lodDistances;
  auto Tie() const {
    return std::tie(cx, cz, r, g, b, a, unlit, doubleSided, castShadows, cullDistance,
                    lodDistances);
  }
  bool operator<(const BatchKey& o) const { return Tie() < o.Tie(); }
};

// The floor keeps cells even across zero: with cellSize 50, a centre at x = -10 gives cell -1 and
// one at x = 10 gives 0, where a plain cast would put both in 0.
BatchKey KeyOf(const MeshRenderer& mr, float cellSize) {
  Vec3 lo, hi;
  mr.WorldBounds(lo, hi);
  Vec3 c = (lo + hi) * 0.5f;
  BatchKey k{static_cast<int>(std::floor(c.x / cellSize)),
             static_cast<int>(std::floor(c.z / cellSize)),
             mr.material.color.r,
             mr.material.color.g,
             mr.material.color.b,
             mr.material.color.a,
             mr.material.unlit,
             mr.material.doubleSided,
             mr.castShadows,
             mr.cullDistance,
             {}};
  for (const MeshLod& l : mr.lods) k.lodDistances.push_back(l.distance);
  return k;
}

}  // namespace

StaticBatchStats BatchStatic(Scene& scene, SceneNode& parent,
                             const std::vector<MeshRenderer*>& renderers, float cellSize) {
  StaticBatchStats stats;
  std::map<BatchKey, std::vector<MeshRenderer*>> groups;
  for (MeshRenderer* mr : renderers) {
    if (!mr || !mr->mesh || mr->mesh->vertices.empty() || mr->material.transparent()) continue;
    groups[KeyOf(*mr, cellSize)].push_back(mr);
  }
  for (auto& [key, members] : groups) {
    // Level 0 is the base mesh and level l is lods[l - 1]. The distances are part of the key, so
    // members have equally many levels and the index stays in range.
    size_t levels = key.lodDistances.size() + 1;
    std::vector<MeshPtr> merged(levels);
    for (size_t l = 0; l < levels; ++l) {
      merged[l] = std::make_shared<Mesh>();
      for (MeshRenderer* mr : members) {
        const MeshPtr& m = l == 0 ? mr->mesh : mr->lods[l - 1].mesh;
        if (!m) continue;
        const SceneNode& n = mr->node();
        AppendMesh(*merged[l], *m, n.position(), n.rotation(), n.lossyScale());
      }
      merged[l]->MarkChanged();
    }
    char name[64];
    std::snprintf(name, sizeof name, "Batch %d,%d", key.cx, key.cz);
    merged[0]->name = name;
    SceneNode& node = scene.CreateNode(name, &parent);
    MeshRenderer& out = node.AddComponent<MeshRenderer>(merged[0], members.front()->material);
    out.castShadows = key.castShadows;
    out.cullDistance = key.cullDistance;
    for (size_t l = 1; l < levels; ++l) out.lods.push_back({merged[l], key.lodDistances[l - 1]});
    // Without this the scenery would be drawn twice, once by itself and once in the batch.
    for (MeshRenderer* mr : members) mr->set_enabled(false);
    ++stats.batches;
    stats.merged += static_cast<int>(members.size());
  }
  return stats;
}

}  // namespace isl
