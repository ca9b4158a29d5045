// A small scene that shows what the renderer draws: an island terrain in the
// sea under the sky, a few boxes, a capsule figure, a translucent zone-wall
// cylinder and a particle fountain, seen by the main camera. Used by the
// startup scene until the game's own content takes over, by the renderer's
// tests and by its benchmark.
#pragma once

#include "platform/core/Color.hpp"

namespace isl {
class Scene;
class SceneNode;
namespace content {

struct ShowcaseColors {
  static constexpr Color kRedBox{0.85f, 0.18f, 0.15f, 1};
  static constexpr Color kWall{0.25f, 0.45f, 1.0f, 0.35f};
};

/// Builds the showcase into `scene`; uses the node "Main Camera" if there is one.
void BuildRenderShowcase(Scene& scene);

}  // namespace content
}  // namespace isl
