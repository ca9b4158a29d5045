// The weapon HUD under the game controller, shared by the match and the
// training course. (The touch-controls rig with the aid kit label and the
// pick-up list is the touch controls prefab's.)
#pragma once

namespace isl {
class Scene;
class SceneNode;
namespace content {

/// "GameController" (tagged "GameController") carrying the "ScreenHUD"
/// canvas with "WeaponHUD/Weapon" (the weapon's icon), "WeaponHUD/Data/Mag"
/// (one marker per round) and "WeaponHUD/Data/Label" ("magazine/reserve"), and the timer
/// label "ScreenHUD/Timer". Returns the game controller node.
SceneNode& BuildGameControllerWithHud(Scene& scene);

/// Under the timer: "Current" and "Best" labels for a time trial.
void AddTimeTrialLabels(SceneNode& timer);

/// "InfoUI": a hidden hint panel with its text, low in the middle of `hud`.
SceneNode& AddHintPanel(SceneNode& hud);

}  // namespace content
}  // namespace isl
