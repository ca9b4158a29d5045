// Scene objects of the player profile: the profile store "PlayerData", the
// game-services sign-in, and the lobby's name prompt and name label.
#pragma once

namespace isl {
class Scene;
class SavePlayerData;
namespace content {
/// The scene's profile store on a root object "PlayerData".
SavePlayerData& AddPlayerData(Scene& scene);
/// The game-services sign-in, run on the scene's first frame.
void AddGameServicesLogin(Scene& scene);
}  // namespace content
}  // namespace isl
