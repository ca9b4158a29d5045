/*
 * Creates the autopilot node when the run's configuration asks for it, then copies the island's
 * towns and building plots into it as centre and radius pairs.
 */
#include "content/Autoplay.hpp"

#include "content/IslandBuilder.hpp"
#include "match/Autopilot.hpp"
#include "platform/app/Application.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::content {

void AddAutopilot(Scene& scene) {
  if (!scene.app().config().autoplay) return;
  Autopilot& pilot = scene.CreateNode("Autopilot").AddComponent<Autopilot>();
  // What the full map shows a person: the towns and every building.
  SceneNode* island = scene.FindPath("Island");
  IslandMap* map = island ? island->GetComponent<IslandMap>() : nullptr;
  // A scene without an island or map data still gets its autopilot, just with empty town and house
  // lists.
  if (!map || !map->data) return;
  for (const Town& t : map->data->towns) pilot.mapTowns.push_back({t.center, t.radius});
  for (const PlacedBuilding& b : map->data->buildings)
    pilot.mapHouses.push_back({b.position, b.PlotRadius()});
}

}  // namespace isl::content
