// The match scene's objects around the island: the profile store object, the
// player, the game controller with its HUD, the music, the zone timer label,
// the controls rig, and the transport plane on its route.
#pragma once

#include "content/ZonePrefab.hpp"

namespace isl {
class Application;
class Scene;
namespace content {
struct IslandData;

/// The zone's first and last circle candidates from the shipped island.
ZonePrefabSettings IslandZoneSettings(Application& app);
ZonePrefabSettings IslandZoneSettings(const IslandData& island);

/// Nodes: "PlayerData", "Player" (tag "Player", layer 8), "GameController",
/// "Musics", "Timer", "TCX-FPP-Rig", "Plane" with its "SeatPoint",
/// "PlaneEndPoint", "CameraHolder".
void BuildMatchObjects(Scene& scene, const IslandData& island);

/// The whole world of the match: the shipped island, its spawn markers and the
/// objects above.
void BuildLevel1World(Scene& scene);

}  // namespace content
}  // namespace isl
