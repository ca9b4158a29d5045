// Keeps the intro going: when the fly-by plane has passed its last
// waypoint it starts the route again from the beginning.
#pragma once

#include <vector>

#include "plane/PlaneLookController.hpp"
#include "plane/PlaneMovement.hpp"
#include "platform/app/Application.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl::content {

class IntroFlyby : public Behaviour {
 public:
  ISL_CLONEABLE(IntroFlyby)

  Vec3 start;
  Quat startRotation;
  int laps = 0;  // completed passes

  void Update() override {
    PlaneMovement* pm = node().GetComponent<PlaneMovement>();
    if (!pm || pm->enabled()) return;
    // A fresh mover flies the same route from its first waypoint.
    std::vector<Ref<SceneNode>> route = pm->waypoints;
    float speed = pm->speed;
    scene().Destroy(*pm);
    node().SetPositionAndRotation(start, startRotation);
    auto& next = node().AddComponent<PlaneMovement>();
    next.waypoints = std::move(route);
    next.speed = speed;
    ++laps;
    // Cut, rather than swoop, the watching camera back behind the plane.
    for (PlaneLookController* look : app().FindObjectsOfType<PlaneLookController>())
      if (look->plane.get() == &node()) look->SnapToPlane();
  }
};

}  // namespace isl::content
