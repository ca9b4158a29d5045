// The match's map views (minimap in a corner, full map panel with zoom and
// drag, the snapshot) and the plane fly-by views.
#pragma once

#include "platform/core/Math.hpp"

namespace isl {
class Scene;
class SceneNode;
namespace content {

struct MapsHudOptions {
  float islandHalfSize = 520;  // the full map shows this far from the middle
  int minimapPixels = 256;
  int fullMapPixels = 1024;
  float minimapHalfSize = 70;  // world units shown either side of the player
};

/// Adds the minimap and the full map to the match HUD; follows the node
/// named "Player" when the scene has one.
void BuildMapsHud(Scene& scene, const MapsHudOptions& options = {});

/// A transport plane crossing the sky from `from` to `to` (through `via`),
/// flown by PlaneMovement. Returns the plane node.
SceneNode& BuildPlaneFlyover(Scene& scene, Vec3 from, Vec3 via, Vec3 to, float speed = 50);

/// Gives the main camera a rig behind and above `plane` that turns by finger drag.
void AttachPlaneLookCamera(Scene& scene, SceneNode& plane);

}  // namespace content
}  // namespace isl
