// The match's zone object: a "Zone" node with its candidate markers for the
// first and last circles, and the size curve.
#pragma once

#include <vector>

#include "platform/core/Math.hpp"

namespace isl {
class Scene;
class SceneNode;
namespace content {

struct ZoneCandidate {
  Vec3 position;
  float radius = 0;
};

struct ZonePrefabSettings {
  /// The zone object's world position; its height is that of the
  /// intermediate circles.
  Vec3 position{0, 0, 0};
  /// Candidate first circles: wide, around the middle of the map.
  std::vector<ZoneCandidate> firstCircles{
      {{0, 0, 0}, 360}, {{40, 0, 30}, 320}, {{-35, 0, -25}, 340}, {{20, 0, -45}, 380}};
  /// Candidate last circles: small, well inside every first circle.
  std::vector<ZoneCandidate> lastCircles{{{60, 0, 40}, 45},   {{-80, 0, 50}, 35},
                                         {{-40, 0, -90}, 55}, {{100, 0, -30}, 40},
                                         {{0, 0, 0}, 50},     {{-110, 0, -20}, 30}};
  int stepsToEnd = 6;
};

/// Builds the zone object under the scene's roots and returns its node.
SceneNode& BuildZonePrefab(Scene& scene, const ZonePrefabSettings& settings = {});

}  // namespace content
}  // namespace isl
