#include "content/IslandBuilder.hpp"

#include <cstdio>

#include "content/IslandMeshes.hpp"
#include "platform/app/Application.hpp"
#include "platform/render/MeshFactory.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/StaticBatch.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::content {

namespace {

struct IslandCache {
  std::shared_ptr<const IslandData> island;
};

std::string Numbered(const char* prefix, int index, int width) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s %0*d", prefix, width, index);
  return buf;
}

const char* PropName(PropKind k) {
  switch (k) {
    case PropKind::Rock:
      return "Rock";
    case PropKind::Pine:
      return "Pine";
    case PropKind::BroadTree:
      return "Tree";
    case PropKind::Bush:
      return "Bush";
  }
  return "Prop";
}

// Metres (before the quality preset's detail scale) where coarser meshes take
// over; measured from the nearest point of what is drawn.
constexpr int kTerrainChunkCells = 32;
constexpr float kTerrainHalfStepAt = 200, kTerrainQuarterStepAt = 480;
constexpr float kBuildingSimpleAt = 90, kBuildingShellAt = 260;
constexpr float kBuildingCell = 64;  // ground-plan cell of a merged block of houses
constexpr float kTreeFarAt = 100, kTreeDistantAt = 220, kBushFarAt = 45, kBushCullAt = 160;
constexpr float kRockFarAt = 110, kSmallRockCullAt = 250;

void AddTerrainChunks(Scene& scene, SceneNode& terrain, const IslandData& d) {
  int cells = d.terrain.resolution - 1;
  // Deep enough to cover the largest height step a coarser neighbour skips.
  float skirt = 4 * d.terrain.cellSize();
  for (int j = 0; j < cells; j += kTerrainChunkCells)
    for (int i = 0; i < cells; i += kTerrainChunkCells) {
      char name[48];
      std::snprintf(name, sizeof name, "Chunk %d,%d", i / kTerrainChunkCells,
                    j / kTerrainChunkCells);
      SceneNode& n = scene.CreateNode(name, &terrain);
      auto& mr = n.AddComponent<MeshRenderer>(
          MakeTerrainChunkMesh(d, i, j, kTerrainChunkCells, 1, skirt), Material{});
      // The island's hills are low: sun and slope shade them; what stands on
      // them casts the shadows.
      mr.castShadows = false;
      mr.ground = true;
      mr.lods = {
          {MakeTerrainChunkMesh(d, i, j, kTerrainChunkCells, 2, skirt), kTerrainHalfStepAt},
          {MakeTerrainChunkMesh(d, i, j, kTerrainChunkCells, 4, skirt), kTerrainQuarterStepAt}};
    }
}

}  // namespace

std::string LootPointName(int index) {
  return Numbered("Loot", index, 3);
}
std::string SeatName(int index) {
  return Numbered("Seat", index, 2);
}

std::shared_ptr<const IslandData> ShippedIsland(Application& app) {
  if (IslandCache* c = app.GetService<IslandCache>()) return c->island;
  auto cache = std::make_shared<IslandCache>();
  cache->island = std::make_shared<const IslandData>(GenerateIsland());
  app.SetService(cache);
  return cache->island;
}

IslandNodes BuildIsland(Scene& scene, std::shared_ptr<const IslandData> island) {
  const IslandData& d = *island;
  IslandNodes out;
  SceneNode& root = scene.CreateNode("Island");
  out.root = &root;
  root.AddComponent<IslandMap>().data = island;

  // The terrain node sits at the grid's corner, as the terrain collider wants.
  SceneNode& terrain = scene.CreateNode("Terrain", &root);
  terrain.set_tag("Ground");
  out.terrain = &terrain;
  terrain.set_position({d.terrain.minX(), 0, d.terrain.minZ()});
  // Drawn in chunks with coarser levels afar, unless the renderer draws the plain way.
  const bool light = scene.app().System<Renderer>().optimizedDrawing();
  if (light)
    AddTerrainChunks(scene, terrain, d);
  else
    terrain.AddComponent<MeshRenderer>(MakeTerrainMesh(d), Material{});
  // The sea bed beyond the terrain's edge, so the sea looks the same all the way out.
  SceneNode& bed = scene.CreateNode("SeaBed", &root);
  bed.set_position({0, d.terrain.MinHeight() - 0.5f, 0});
  // Flat under everything: it casts no shadow worth a shadow pass.
  const Color bedColour{0.5f, 0.5f, 0.4f};
  MeshPtr bedMesh = MakePlane(8000, 8000, 1, bedColour);
  if (light) {
    // Under the terrain nobody sees it, yet every pixel there would test it:
    // a frame round the terrain instead, reaching well under its coast.
    const float outer = 4000, inner = d.terrain.size * 0.5f - 64;
    bedMesh = std::make_shared<Mesh>();
    MeshPtr strip = MakePlane(1, 1, 1, bedColour);
    const float band = outer - inner;
    for (int side = 0; side < 4; ++side) {
      Quat turn = Quat::Euler(0, 90.0f * side, 0);
      // Four strips turned round the middle like a pinwheel: from -inner to
      // outer along the side, from the inner edge out across it.
      AppendMesh(*bedMesh, *strip, turn * Vec3{(outer - inner) * 0.5f, 0, inner + band * 0.5f},
                 turn, {outer + inner, 1, band});
    }
    bedMesh->MarkChanged();
  }
  auto& bedRenderer = bed.AddComponent<MeshRenderer>(bedMesh, Material{});
  bedRenderer.castShadows = false;
  bedRenderer.ground = true;

  SceneNode& buildings = scene.CreateNode("Buildings", &root);
  std::vector<SceneNode*> groups;
  SceneNode& streets = scene.CreateNode("Streets", &root);
  for (const Town& t : d.towns) {
    groups.push_back(&scene.CreateNode(t.name, &buildings));
    SceneNode& s = scene.CreateNode(t.name, &streets);
    s.SetPositionAndRotation(t.center, Quat::Euler(0, t.heading, 0));
    s.AddComponent<MeshRenderer>(MakeStreetsMesh(t), Material{});
  }
  SceneNode& outskirts = scene.CreateNode("Outskirts", &buildings);
  std::vector<MeshRenderer*> houses;
  for (size_t i = 0; i < d.buildings.size(); ++i) {
    const PlacedBuilding& b = d.buildings[i];
    SceneNode* parent = b.town >= 0 ? groups[b.town] : &outskirts;
    SceneNode& n = scene.CreateNode(Numbered(BuildingKindName(b.layout.kind), int(i), 3), parent);
    n.set_position(b.position);
    n.set_rotation(b.rotation());
    out.buildings.push_back(&n);
    int paint = int(i * 7 + b.layout.floorHeights.size());
    auto& mr = n.AddComponent<MeshRenderer>(MakeBuildingMesh(b.layout, paint),
                                            Material{Color::White(), false, true});
    if (light) {
      mr.lods = {{MakeBuildingMesh(b.layout, paint, BuildingDetail::Simple), kBuildingSimpleAt},
                 {MakeBuildingMesh(b.layout, paint, BuildingDetail::Shell), kBuildingShellAt}};
      houses.push_back(&mr);
    }
  }
  if (light) BatchStatic(scene, scene.CreateNode("Merged Buildings", &root), houses, kBuildingCell);

  PropMeshes props;
  SceneNode& rocks = scene.CreateNode("Rocks", &root);
  for (size_t i = 0; i < d.rocks.size(); ++i) {
    const Prop& p = d.rocks[i];
    SceneNode& n = scene.CreateNode(Numbered("Rock", int(i), 3), &rocks);
    n.set_position(p.position);
    n.set_rotation(Quat::Euler(0, p.yaw, 0));
    n.set_localScale(Vec3::One() * p.scale);
    auto& mr = n.AddComponent<MeshRenderer>(props.Get(p.kind, p.variant), Material{});
    if (light) {
      mr.lods = {{props.GetFar(p.kind, p.variant), kRockFarAt}};
      if (p.scale < 1.5f) mr.cullDistance = kSmallRockCullAt;
    }
    out.rocks.push_back(&n);
  }
  SceneNode& trees = scene.CreateNode("Trees", &root);
  for (size_t i = 0; i < d.trees.size(); ++i) {
    const Prop& p = d.trees[i];
    SceneNode& n = scene.CreateNode(Numbered(PropName(p.kind), int(i), 3), &trees);
    n.set_position(p.position);
    n.set_rotation(Quat::Euler(0, p.yaw, 0));
    n.set_localScale(Vec3::One() * p.scale);
    auto& mr = n.AddComponent<MeshRenderer>(props.Get(p.kind, p.variant), Material{});
    bool bush = p.kind == PropKind::Bush;
    if (light) {
      mr.lods = {{props.GetFar(p.kind, p.variant), bush ? kBushFarAt : kTreeFarAt}};
      if (bush)
        mr.cullDistance = kBushCullAt;
      else
        mr.lods.push_back({props.GetDistant(p.kind, p.variant), kTreeDistantAt});
    }
    if (bush) n.set_layer(12);  // foliage: shots pass through
    out.trees.push_back(&n);
  }
  return out;
}

void BuildSpawnMarkers(Scene& scene, const IslandData& d) {
  SceneNode& loot = scene.CreateNode("LootPoints");
  for (size_t i = 0; i < d.loot.size(); ++i)
    scene.CreateNode(LootPointName(int(i)), &loot).set_position(d.loot[i].position);
  SceneNode& seats = scene.CreateNode("BotSeats");
  Quat heading = Quat::LookRotation(d.plane.end - d.plane.start);
  for (size_t i = 0; i < d.seats.size(); ++i) {
    SceneNode& s = scene.CreateNode(SeatName(int(i)), &seats);
    s.set_position(d.seats[i].position);
    s.set_rotation(heading);
  }
}

}  // namespace isl::content
