// On autoplay (--autoplay) each scene of the game loop holds the autopilot,
// which plays the player's side from there.
#pragma once

namespace isl {
class Scene;
namespace content {

/// Adds the autopilot to `scene` when the run is on autoplay.
void AddAutopilot(Scene& scene);

}  // namespace content
}  // namespace isl
