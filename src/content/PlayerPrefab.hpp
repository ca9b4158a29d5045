// The player character's prefab: the physics body and collider, the
// behaviour manager with locomotion and aiming, its sound source and
// crosshair, and the orbit camera on a rig node that carries the main camera.
#pragma once

namespace isl {
class AimBehaviour;
class BasicBehaviour;
class MoveBehaviour;
class Scene;
class SceneNode;
class ThirdPersonOrbitCam;
namespace content {

struct PlayerRig {
  SceneNode* player = nullptr;
  BasicBehaviour* manager = nullptr;
  MoveBehaviour* move = nullptr;
  AimBehaviour* aim = nullptr;
  /// The orbit camera's node ("Orbit Camera").
  SceneNode* cameraRig = nullptr;
  ThirdPersonOrbitCam* orbit = nullptr;
};

struct PlayerPrefabOptions {
  /// Whether the main camera goes under the orbit camera's node now (in a
  /// match the plane drop hands it over at landing).
  bool attachMainCamera = true;
  /// Whether the orbit camera runs from the start (the plane drop enables it).
  bool orbitEnabled = true;
};

/// Makes `player` (a humanoid character) the player character and builds
/// its orbit camera. The camera is the scene's "Main Camera" when there is one.
PlayerRig BuildPlayerCharacter(Scene& scene, SceneNode& player, const PlayerPrefabOptions& options);

/// Training: the player stands on the ground at the start, the camera behind it.
PlayerRig BuildTrainingPlayer(Scene& scene);
/// The match: the existing "Player" gets its behaviours; the plane drop
/// activates it and hands the camera over at landing.
PlayerRig BuildMatchPlayer(Scene& scene);

}  // namespace content
}  // namespace isl
