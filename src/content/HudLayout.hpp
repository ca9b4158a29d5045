// The player's screen objects shared by the match and the training course:
// the touch-controls rig with the aid kit button and the pick-up list, and
// the weapon HUD under the game controller.
#pragma once

namespace isl {
class Scene;
class SceneNode;
namespace content {

/// "TCX-FPP-Rig/TCX-Canvas" with "TCX-Panel/AidButton/HealthText" and
/// "PickUP-Items-List/Viewport/Content/ButtonSample" (an inactive template).
/// Returns the canvas node.
SceneNode& BuildControlsRig(Scene& scene);

/// "GameController" (tagged "GameController") carrying "ScreenHUD" with
/// "WeaponHUD/Weapon", "WeaponHUD/Data/Mag" and "WeaponHUD/Data/Label".
/// Returns the game controller node.
SceneNode& BuildGameControllerWithHud(Scene& scene);

}  // namespace content
}  // namespace isl
