// What the player carries and what the HUD shows of it: the weapon holder
// (hand attachment, holsters, muzzle flash, effect templates, crosshairs),
// the health holder with its sounds, the hand IK, and the zone damage on the
// player; on "ScreenHUD" the weapon HUD, the health bar and the ammunition
// labels; the zone countdown on "ScreenHUD/Timer" when the scene has a zone.
#pragma once

namespace isl {
class Scene;
class SceneNode;
namespace content {

/// Arms the node named "Player" (builds the armoury first). Returns the
/// player, or nullptr (with a warning) when the scene has none.
SceneNode* BuildPlayerArmament(Scene& scene);

}  // namespace content
}  // namespace isl
