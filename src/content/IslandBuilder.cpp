#include "content/IslandBuilder.hpp"

#include <cstdio>

#include "platform/app/Application.hpp"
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

SceneNode& BuildIsland(Scene& scene, std::shared_ptr<const IslandData> island) {
  const IslandData& d = *island;
  SceneNode& root = scene.CreateNode("Island");
  root.AddComponent<IslandMap>().data = island;

  SceneNode& terrain = scene.CreateNode("Terrain", &root);
  terrain.set_tag("Ground");

  SceneNode& buildings = scene.CreateNode("Buildings", &root);
  std::vector<SceneNode*> groups;
  for (const Town& t : d.towns) groups.push_back(&scene.CreateNode(t.name, &buildings));
  SceneNode& outskirts = scene.CreateNode("Outskirts", &buildings);
  for (size_t i = 0; i < d.buildings.size(); ++i) {
    const PlacedBuilding& b = d.buildings[i];
    SceneNode* parent = b.town >= 0 ? groups[b.town] : &outskirts;
    SceneNode& n = scene.CreateNode(Numbered(BuildingKindName(b.layout.kind), int(i), 3), parent);
    n.set_position(b.position);
    n.set_rotation(b.rotation());
  }

  SceneNode& rocks = scene.CreateNode("Rocks", &root);
  for (size_t i = 0; i < d.rocks.size(); ++i) {
    const Prop& p = d.rocks[i];
    SceneNode& n = scene.CreateNode(Numbered("Rock", int(i), 3), &rocks);
    n.set_position(p.position);
    n.set_rotation(Quat::Euler(0, p.yaw, 0));
  }
  SceneNode& trees = scene.CreateNode("Trees", &root);
  for (size_t i = 0; i < d.trees.size(); ++i) {
    const Prop& p = d.trees[i];
    SceneNode& n = scene.CreateNode(Numbered(PropName(p.kind), int(i), 3), &trees);
    n.set_position(p.position);
    n.set_rotation(Quat::Euler(0, p.yaw, 0));
  }
  return root;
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
