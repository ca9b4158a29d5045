// What the match shows of the safe zone: the see-through wall standing on
// the current circle, a flat rim of the current circle for the map cameras,
// and rings of the next circle on the minimap and the full map.
#pragma once

namespace isl {
class Scene;
namespace content {

/// Needs the "Zone" object; the map rings need the maps HUD.
void BuildZoneDisplay(Scene& scene);

}  // namespace content
}  // namespace isl
