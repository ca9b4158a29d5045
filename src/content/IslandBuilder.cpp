#include "content/IslandBuilder.hpp"

#include <cstdio>

#include "content/IslandMeshes.hpp"
#include "platform/app/Application.hpp"
#include "platform/render/MeshFactory.hpp"
#include "platform/render/MeshRenderer.hpp"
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
  terrain.AddComponent<MeshRenderer>(MakeTerrainMesh(d), Material{});
  // The sea bed beyond the terrain's edge, so the sea looks the same all the way out.
  SceneNode& bed = scene.CreateNode("SeaBed", &root);
  bed.set_position({0, d.terrain.MinHeight() - 0.5f, 0});
  bed.AddComponent<MeshRenderer>(MakePlane(8000, 8000, 1, {0.5f, 0.5f, 0.4f}), Material{});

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
  for (size_t i = 0; i < d.buildings.size(); ++i) {
    const PlacedBuilding& b = d.buildings[i];
    SceneNode* parent = b.town >= 0 ? groups[b.town] : &outskirts;
    SceneNode& n = scene.CreateNode(Numbered(BuildingKindName(b.layout.kind), int(i), 3), parent);
    n.set_position(b.position);
    n.set_rotation(b.rotation());
    out.buildings.push_back(&n);
    n.AddComponent<MeshRenderer>(
        MakeBuildingMesh(b.layout, int(i * 7 + b.layout.floorHeights.size())),
        Material{Color::White(), false, true});
  }

  PropMeshes props;
  SceneNode& rocks = scene.CreateNode("Rocks", &root);
  for (size_t i = 0; i < d.rocks.size(); ++i) {
    const Prop& p = d.rocks[i];
    SceneNode& n = scene.CreateNode(Numbered("Rock", int(i), 3), &rocks);
    n.set_position(p.position);
    n.set_rotation(Quat::Euler(0, p.yaw, 0));
    n.set_localScale(Vec3::One() * p.scale);
    n.AddComponent<MeshRenderer>(props.Get(p.kind, p.variant), Material{});
    out.rocks.push_back(&n);
  }
  SceneNode& trees = scene.CreateNode("Trees", &root);
  for (size_t i = 0; i < d.trees.size(); ++i) {
    const Prop& p = d.trees[i];
    SceneNode& n = scene.CreateNode(Numbered(PropName(p.kind), int(i), 3), &trees);
    n.set_position(p.position);
    n.set_rotation(Quat::Euler(0, p.yaw, 0));
    n.set_localScale(Vec3::One() * p.scale);
    n.AddComponent<MeshRenderer>(props.Get(p.kind, p.variant), Material{});
    if (p.kind == PropKind::Bush) n.set_layer(12);  // foliage: shots pass through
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
