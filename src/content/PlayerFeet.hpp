// The player character's footsteps and its step helper (kerbs and stairs).
#pragma once

namespace isl {
class Scene;
namespace content {

/// Adds them to the scene's node tagged "Player", with the sound bank's steps.
void AddPlayerFeet(Scene& scene);

}  // namespace content
}  // namespace isl
