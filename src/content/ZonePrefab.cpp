/*
 * Builds the zone node from the settings and gives the Zone component references to a marker for
 * each candidate circle. The zone reads its candidates from those markers, so the lists stay in
 * the order of the settings.
 */
#include "content/ZonePrefab.hpp"

#include <string>

#include "platform/scene/Scene.hpp"
#include "zone/Zone.hpp"
#include "zone/ZoneCircle.hpp"

namespace isl::content {

SceneNode& BuildZonePrefab(Scene& scene, const ZonePrefabSettings& settings) {
  SceneNode& root = scene.CreateNode("Zone");
  root.set_position(settings.position);
  Zone& zone = root.AddComponent<Zone>();
  zone.StepsToEnd = settings.stepsToEnd;
  // Early circles close in faster than later ones: the map empties out
  // quickly, the end game has room to play.
  zone.ZoneCirclesSizeCurve =
      AnimationCurve({Keyframe(0, 0, 1.6f, 1.6f), Keyframe(1, 1, 0.5f, 0.5f)});

  auto addMarkers = [&](const char* group, const std::vector<ZoneCandidate>& candidates,
                        std::vector<Ref<ZoneCircle>>& into) {
    SceneNode& parent = scene.CreateNode(group, &root);
    for (size_t i = 0; i < candidates.size(); ++i) {
      SceneNode& marker = scene.CreateNode(std::string(group) + " " + std::to_string(i), &parent);
      // Sets a world position, so the zone's own offset does not shift the candidates.
      marker.set_position(candidates[i].position);
      ZoneCircle& circle = marker.AddComponent<ZoneCircle>();
      circle.Radius = candidates[i].radius;
      // The list holds a reference to the component; the marker node under the zone owns it.
      into.emplace_back(circle);
    }
  };
  addMarkers("First Circles", settings.firstCircles, zone.FirstZoneCircle);
  addMarkers("Last Circles", settings.lastCircles, zone.LastZoneCircle);
  return root;
}

}  // namespace isl::content
