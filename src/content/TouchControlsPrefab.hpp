// The match HUD's touch controls: "TCX-FPP-Rig/TCX-Canvas" with the look
// area, the movement stick and the named buttons under "TCX-Panel", the aid
// kit count label "TCX-Panel/AidButton/HealthText", and the pick-up list
// "PickUP-Items-List/Viewport/Content/ButtonSample" (hidden until it holds
// buttons). Scenes call BuildTouchControls once.
#pragma once

namespace isl {
class Scene;
class SceneNode;
}  // namespace isl

namespace isl::content {

/// Builds the rig as a root of `scene`; returns the "TCX-FPP-Rig" node.
SceneNode& BuildTouchControls(Scene& scene);

}  // namespace isl::content
