#include "plane/PlaneMovement.hpp"

#include "platform/app/Application.hpp"

namespace isl {

// Closer than this counts as having reached a waypoint.
constexpr float kArriveDistance = 5.0f;

void PlaneMovement::Start() {
  initialRotation_ = node().rotation();
}

void PlaneMovement::Update() {
  if (waypoints.empty()) return;
  if (currentIndex_ >= static_cast<int>(waypoints.size())) {
    set_enabled(false);
    return;
  }
  SceneNode* wp = waypoints[currentIndex_].get();
  if (!wp) {
    // A removed waypoint is passed over rather than flown to forever.
    if (++currentIndex_ >= static_cast<int>(waypoints.size())) set_enabled(false);
    return;
  }
  SceneNode& self = node();
  self.set_position(MoveTowards(
      self.position(), wp->position(),
      speed * (unscaledTime ? app().time().unscaledDeltaTime() : app().time().deltaTime())));
  self.set_rotation(initialRotation_);
  if (Distance(self.position(), wp->position()) < kArriveDistance) {
    ++currentIndex_;
    if (currentIndex_ >= static_cast<int>(waypoints.size())) set_enabled(false);
  }
}

}  // namespace isl
