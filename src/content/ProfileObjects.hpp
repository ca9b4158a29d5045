// Scene objects of the player profile: the profile store "PlayerData", the
// game-services sign-in, and the lobby's name prompt and name label.
#pragma once

namespace isl {
class Scene;
class SavePlayerData;
class NameSetupUI;
class ShowPlayerName;
namespace content {
/// The scene's profile store on a root object "PlayerData".
SavePlayerData& AddPlayerData(Scene& scene);
/// The game-services sign-in, run on the scene's first frame.
void AddGameServicesLogin(Scene& scene);
/// The name prompt: canvas "NamePrompt" carrying the NameSetupUI, its panel
/// "NamePanel" with "Box/NameInput" and "Box/ConfirmButton".
NameSetupUI& AddNamePrompt(Scene& scene, SavePlayerData& saveData);
/// The label with the stored name at the top left: canvas "PlayerNameHUD".
ShowPlayerName& AddPlayerNameLabel(Scene& scene);
/// Everything the lobby holds of the profile: the store, the prompt and the label.
void AddLobbyProfile(Scene& scene);
/// Puts the outfit applier on a dressed figure (its pieces bound) and, when
/// `wearStoredKeys`, dresses it from the stored outfit keys on its first frame
/// (LoadOutfit). Warns if `path` is missing.
void AddOutfitApplier(Scene& scene, const char* path, bool wearStoredKeys = true);
}  // namespace content
}  // namespace isl
