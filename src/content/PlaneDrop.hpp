// The match's drop: the PlaneJumpSystem wired to the plane, its seat view,
// the camera holder and the player, with the countdown label and the jump
// and parachute buttons on their own canvas.
#pragma once

namespace isl {
class PlaneJumpSystem;
class Scene;
namespace content {

/// Needs the match objects ("Plane", "PlaneEndPoint", "CameraHolder",
/// "Player", "Orbit Camera", "Main Camera"); warns and builds nothing without them.
PlaneJumpSystem* BuildPlaneDrop(Scene& scene);

}  // namespace content
}  // namespace isl
