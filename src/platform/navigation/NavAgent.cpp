/*
 * Gives game code its handle on an agent whose working state lives in AgentState and is advanced
 * by the NavigationWorld. Enabling registers that state with the world and disabling removes it;
 * in between, SetDestination() only queues a search, and the world's per-frame step later fills in
 * the path and moves the node. The queries read the shared state, so they show the result of the
 * last step.
 */
#include "platform/navigation/NavAgent.hpp"

#include <limits>

#include "platform/app/Application.hpp"
#include "platform/navigation/NavInternal.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

NavAgent::NavAgent() : state_(std::make_unique<AgentState>()) {}

// Copies the settings but makes a separate AgentState: the world keeps raw pointers to these
// states, so a clone must not share one or inherit a place in the queue.
NavAgent::NavAgent(const NavAgent& o)
    : Component(o),
      speed(o.speed),
      acceleration(o.acceleration),
      angularSpeed(o.angularSpeed),
      stoppingDistance(o.stoppingDistance),
      updateRotation(o.updateRotation),
      updatePosition(o.updatePosition),
      autoTraverseOffMeshLink(o.autoTraverseOffMeshLink),
      radius(o.radius),
      height(o.height),
      areaMask(o.areaMask),
      state_(std::make_unique<AgentState>()) {}

NavAgent::~NavAgent() {
  // The world holds a pointer to the state, so it must let go before the state is freed.
  if (state_->registered)
    if (NavigationWorld* w = app().FindSystem<NavigationWorld>()) w->RemoveAgent(*this);
}

namespace {
// Gives null while the agent is not registered, which makes calls such as SetDestination() and
// Warp() return false.
NavigationWorld* World(const NavAgent& a) {
  return a.state().registered ? a.app().FindSystem<NavigationWorld>() : nullptr;
}
}  // namespace

bool NavAgent::SetDestination(Vec3 target) {
  AgentState& s = *state_;
  NavigationWorld* w = World(*this);
  if (!w || !w->hasNavMesh()) return false;
  // The corridor holds polygon references of one mesh generation, so after a rebuild the agent
  // must be placed afresh before a search can start from it.
  if (!s.onMesh || s.meshGeneration != w->impl().generation)
    if (!w->impl().PlaceAgent(s, node().position(), 2.0f)) return false;
  s.destination = target;
  s.hasDestination = true;
  // True means the request was accepted, not that a path exists; an earlier path stays in use
  // until the search finishes.
  w->RequestPath(*this);
  return true;
}

Vec3 NavAgent::destination() const {
  return state_->hasDestination ? state_->destination : node().position();
}

void NavAgent::ResetPath() {
  AgentState& s = *state_;
  // Without this, a search already running or queued could finish later and bring the path back.
  if (NavigationWorld* w = World(*this)) w->impl().Forget(s);
  s.hasDestination = s.hasPath = s.pending = false;
  s.status = NavMeshPathStatus::PathInvalid;
  if (s.onMesh) {
    float p[3];
    ToDt(s.pos, p);
    s.corridor.reset(s.corridor.getFirstPoly(), p);
  }
}

bool NavAgent::isStopped() const {
  return state_->stopped;
}
void NavAgent::set_isStopped(bool on) {
  state_->stopped = on;
}

bool NavAgent::Warp(Vec3 position) {
  NavigationWorld* w = World(*this);
  if (!w || !w->hasNavMesh()) return false;
  // Placing alone would leave the old destination and request alive. The path is dropped even if
  // no mesh point is found nearby.
  ResetPath();
  if (!w->impl().PlaceAgent(*state_, position, 2.0f)) return false;
  // The node must match the agent's position, or the next update would take the difference for an
  // outside move.
  if (updatePosition) node().set_position(state_->pos);
  return true;
}

bool NavAgent::pathPending() const {
  return state_->pending;
}
bool NavAgent::hasPath() const {
  return state_->hasPath;
}
NavMeshPathStatus NavAgent::pathStatus() const {
  return state_->status;
}

const std::vector<Vec3>& NavAgent::corners() const {
  static const std::vector<Vec3> kNone;
  NavigationWorld* w = World(*this);
  if (!w) return kNone;
  return StraightPath(w->impl(), *state_);
}

NavMeshPath NavAgent::path() const {
  return {pathStatus(), corners()};
}

float NavAgent::remainingDistance() const {
  if (!state_->hasPath) return std::numeric_limits<float>::infinity();
  const std::vector<Vec3>& c = corners();
  float d = 0;
  Vec3 from = state_->pos;
  // From (0,0,0) with corners (3,0,0) and (3,0,4) this gives 3 + 4 = 7.
  for (Vec3 p : c) {
    d += Distance(from, p);
    from = p;
  }
  return d;
}

Vec3 NavAgent::steeringTarget() const {
  // The straight path starts at the agent's own position, so corners closer than 0.01 are skipped.
  for (Vec3 p : corners())
    if (Distance(p, state_->pos) > 0.01f) return p;
  return state_->pos;
}

Vec3 NavAgent::velocity() const {
  return state_->vel;
}
Vec3 NavAgent::desiredVelocity() const {
  return state_->desiredVel;
}
Vec3 NavAgent::nextPosition() const {
  return state_->onMesh ? state_->pos : node().position();
}

bool NavAgent::isOnNavMesh() const {
  NavigationWorld* w = World(*this);
  return w && w->hasNavMesh() && state_->onMesh && state_->meshGeneration == w->impl().generation;
}

bool NavAgent::isOnOffMeshLink() const {
  return state_->link != AgentState::Link::None;
}

OffMeshLinkData NavAgent::currentOffMeshLinkData() const {
  return isOnOffMeshLink() ? state_->linkData : OffMeshLinkData{};
}

void NavAgent::CompleteOffMeshLink() {
  AgentState& s = *state_;
  if (s.link == AgentState::Link::None) return;
  // The corridor already starts past the link; stand on its end.
  Vec3 end = FromDt(s.corridor.getPos());
  s.link = AgentState::Link::None;
  s.linkData = {};
  s.pos = end;
  s.vel = {};
  if (updatePosition) node().set_position(end);
}

void NavAgent::OnEnable() {
  app().System<NavigationWorld>().AddAgent(*this);
}

void NavAgent::OnDisable() {
  if (NavigationWorld* w = app().FindSystem<NavigationWorld>()) w->RemoveAgent(*this);
}

}  // namespace isl
