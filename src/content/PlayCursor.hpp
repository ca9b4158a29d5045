// The desktop mouse's capture during play, for a scene with a player rig.
#pragma once

namespace isl {
class MouseCapture;
class Scene;
namespace content {

/// A "MouseCapture" object watching the scene's orbit camera, plane drop,
/// player health, pause panel, result panels and full map. Without a pause
/// menu in the scene, Escape frees the pointer instead. The crosshair hides
/// while the full map covers the view.
MouseCapture& AddMouseCapture(Scene& scene);

}  // namespace content
}  // namespace isl
