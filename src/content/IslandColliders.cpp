/*
 * Attaches colliders to the nodes of a built island: a height grid for the terrain, triangles for
 * houses and rocks, capsules for trunks. Buildings and trees are paired with their data by index,
 * so both arguments must describe the same island.
 */
#include "content/IslandColliders.hpp"

#include "content/IslandBuilder.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/MeshCollider.hpp"
#include "platform/physics/TerrainCollider.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl::content {

void AddIslandColliders(const IslandNodes& n, const IslandData& d) {
  if (n.terrain)
    n.terrain->AddComponent<TerrainCollider>(d.terrain.resolution, d.terrain.resolution,
                                             Vec3{d.terrain.size, 0, d.terrain.size},
                                             d.terrain.heights);
  for (size_t i = 0; i < n.buildings.size() && i < d.buildings.size(); ++i) {
    std::vector<Vec3> verts;
    std::vector<uint32_t> idx;
    LayoutTriangles(d.buildings[i].layout, verts, idx);
    n.buildings[i]->AddComponent<MeshCollider>(std::move(verts), std::move(idx));
  }
  // A rock collides as the shape it is drawn with.
  for (SceneNode* rock : n.rocks) {
    const MeshRenderer* r = rock->GetComponent<MeshRenderer>();
    if (!r || !r->mesh) continue;
    std::vector<Vec3> verts;
    std::vector<uint32_t> idx;
    for (const MeshVertex& v : r->mesh->vertices) {
      // Indices simply count up, so every three vertices in a row must form one triangle.
      idx.push_back(uint32_t(verts.size()));
      verts.push_back(v.position);
    }
    rock->AddComponent<MeshCollider>(std::move(verts), std::move(idx));
  }
  for (size_t i = 0; i < n.trees.size() && i < d.trees.size(); ++i) {
    const Prop& p = d.trees[i];
    if (p.kind == PropKind::Bush) continue;
    // SolidRadius already includes the scale BuildIsland puts on the node, so it is divided out: a
    // pine gives 0.3 at any scale.
    n.trees[i]->AddComponent<CapsuleCollider>(p.SolidRadius() / p.scale, 5.0f, Vec3{0, 2.5f, 0});
  }
}

}  // namespace isl::content
