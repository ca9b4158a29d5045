// The navigation world's per-frame work: path requests within the budget,
// then every agent steps along its corridor.
#include <algorithm>
#include <cmath>

#include "platform/navigation/NavInternal.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

namespace {
// Steering looks at no more than this many corners ahead, so on a winding path the end may not be
// in view yet.
constexpr int kMaxCorners = 4;

// Ignores height, so a slope or an offset between node and mesh does not count as distance.
float Dist2D(Vec3 a, Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}
}  // namespace

// Puts the agent on the nearest mesh point and starts a one-polygon corridor there. The search box
// is never smaller than the agent: reach 2 with radius 3 and height 2 gives {3, 2, 3}. Success
// drops the path and any link but keeps the destination, so callers that want to go on must queue
// a new request. Failure only marks the agent as off the mesh.
bool NavigationWorld::Impl::PlaceAgent(AgentState& s, Vec3 near, float reach) {
  Vec3 p;
  float r = std::max(reach, s.agent->radius);
  dtPolyRef ref = Nearest(near, {r, std::max(reach, s.agent->height), r}, s.filter, &p);
  if (!ref) {
    s.onMesh = false;
    return false;
  }
  float dp[3];
  ToDt(p, dp);
  s.corridor.reset(ref, dp);
  s.pos = p;
  s.vel = s.desiredVel = {};
  s.onMesh = true;
  s.meshGeneration = generation;
  s.hasPath = false;
  s.link = AgentState::Link::None;
  s.linkData = {};
  return true;
}

// Clears the raw pointers to this state from the search and the queue. It leaves `pending` as it
// is; the callers reset that themselves.
void NavigationWorld::Impl::Forget(AgentState& s) {
  if (active == &s) active = nullptr;
  requests.erase(std::remove(requests.begin(), requests.end(), &s), requests.end());
  s.queued = false;
}

// Only one search runs at a time, on the shared `sliced` query, so the active fields describe that
// single search.
void NavigationWorld::Impl::StartRequest(AgentState& s) {
  active = &s;
  // This copy lets FinishRequest() notice a destination that changed during the search.
  s.requested = s.destination;
  activeStartRef = s.corridor.getFirstPoly();
  activeStart = FromDt(s.corridor.getPos());
  const float r = s.agent->radius, h = s.agent->height;
  // The destination maps to the nearest mesh point: close by first, then wider.
  activeEnd = Nearest(s.destination, {r * 4, h, r * 4}, s.filter, &activeEndPos);
  if (!activeEnd) activeEnd = Nearest(s.destination, {20, 20, 20}, s.filter, &activeEndPos);
  float a[3], b[3];
  ToDt(activeStart, a);
  ToDt(activeEndPos, b);
  dtStatus st = activeEnd && activeStartRef
                    ? sliced->initSlicedFindPath(activeStartRef, activeEnd, a, b, &s.filter)
                    : DT_FAILURE;
  // A search that cannot start is finished at once, which clears `active` and lets the queue move
  // on.
  if (dtStatusFailed(st)) FinishRequest(s, st);
}

// Ends the active search in one of three ways: queued again for a newer destination, no path, or a
// new corridor. A failed status leaves n at 0 and so takes the second way.
void NavigationWorld::Impl::FinishRequest(AgentState& s, dtStatus status) {
  active = nullptr;
  s.pending = false;
  if (!(s.requested == s.destination)) {
    // The destination moved while searching: search again.
    s.pending = s.queued = true;
    // It joins the back of the queue, so other waiting agents get their turn, and the old path is
    // followed meanwhile.
    requests.push_back(&s);
    return;
  }
  dtPolyRef path[kMaxAgentPath];
  int n = 0;
  float target[3];
  ToDt(activeEndPos, target);
  bool partial = false;
  if (dtStatusSucceed(status)) {
    // Unreached goal: take the visited polygon nearest to it. This must read
    // the search nodes before finalizing, which rewrites their links.
    if (activeStartRef != activeEnd && !sliced->isInClosedList(activeEnd)) {
      Vec3 nearest;
      n = NearestVisitedPath(*sliced, activeEndPos, path, kMaxAgentPath, &nearest);
      ToDt(nearest, target);
      partial = true;
    } else {
      sliced->finalizeSlicedFindPath(path, &n, kMaxAgentPath);
      // A last polygon other than the goal's means the path stops short, for instance because it
      // filled the buffer.
      partial = n > 0 && path[n - 1] != activeEnd;
      if (partial) {
        float c[3];
        // The corridor's target must lie on its last polygon, so the goal is pulled onto it.
        sliced->closestPointOnPoly(path[n - 1], target, c, nullptr);
        std::copy(c, c + 3, target);
      }
    }
  }
  if (n == 0) {
    s.hasPath = false;
    s.status = NavMeshPathStatus::PathInvalid;
    float p[3];
    ToDt(s.pos, p);
    // Shrinks the corridor to the polygon underfoot, so nothing of the old path remains.
    s.corridor.reset(s.corridor.getFirstPoly(), p);
    return;
  }
  float start[3], now[3];
  ToDt(activeStart, start);
  ToDt(s.pos, now);
  // The path begins at the polygon where the search started, so the corridor is first set up at
  // that old position and then moved to the current one.
  s.corridor.reset(path[0], start);
  s.corridor.setCorridor(target, path, n);
  // The agent may have moved since the search began.
  s.corridor.movePosition(now, query.get(), &s.filter);
  s.pos = FromDt(s.corridor.getPos());
  s.hasPath = true;
  s.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
}

// Spends the frame's search steps across the queue. With a budget of 100, starting a search leaves
// 99; if it finishes after 40 steps, 59 are left for the next agent.
void NavigationWorld::Impl::ProcessRequests(int budget) {
  while (budget > 0) {
    if (!active) {
      if (requests.empty()) return;
      AgentState* s = requests.front();
      requests.pop_front();
      s->queued = false;
      // The agent may have lost its mesh or destination while it waited.
      if (!s->registered || !s->onMesh || !s->hasDestination) {
        s->pending = false;
        continue;
      }
      StartRequest(*s);
      --budget;  // starting costs something even if it ends at once
      continue;
    }
    int done = 0;
    dtStatus st = sliced->updateSlicedFindPath(budget, &done);
    // Charging at least one step guarantees that the loop ends even if the search reports none.
    budget -= std::max(1, done);
    // The search stays active and resumes on the next call.
    if (dtStatusInProgress(st)) return;
    FinishRequest(*active, st);
  }
}

void NavigationWorld::Impl::UpdateAgent(AgentState& s, float dt) {
  NavAgent& a = *s.agent;
  SceneNode& node = a.node();
  // After a mesh rebuild the corridor's references are stale. Placing the agent drops its path, so
  // a kept destination is queued again.
  if (!s.onMesh || s.meshGeneration != generation) {
    if (!mesh || !PlaceAgent(s, node.position(), 2.0f)) return;
    if (s.hasDestination && !s.queued) {
      s.pending = s.queued = true;
      requests.push_back(&s);
    }
  } else if (a.updatePosition && !(node.position() == s.pos)) {
    // Something else moved the node (a teleport, physics): follow it on the mesh.
    float p[3];
    ToDt(node.position(), p);
    // A push of 0.5 units slides the agent along its corridor and keeps the path; a jump of 5
    // places it anew and searches again.
    if (Dist2D(node.position(), s.pos) > 2.0f) {
      PlaceAgent(s, node.position(), 2.0f);
      if (s.hasDestination && !s.queued) {
        s.pending = s.queued = true;
        requests.push_back(&s);
      }
    } else if (s.link == AgentState::Link::None) {
      // Skipped on a link, because the corridor then already stands at the far end.
      s.corridor.movePosition(p, query.get(), &s.filter);
      s.pos = FromDt(s.corridor.getPos());
    }
  }

  // Writes agent and node together, so that the next update sees no outside move. The heading is
  // flattened to keep the node upright, and one shorter than 0.01 is ignored because it gives no
  // reliable direction.
  auto place = [&](Vec3 p, Vec3 heading) {
    s.pos = p;
    if (a.updatePosition) node.set_position(p);
    heading.y = 0;
    if (a.updateRotation && heading.SqrLength() > 1e-4f)
      node.set_rotation(RotateTowards(node.rotation(), Quat::LookRotation(heading.Normalized()),
                                      a.angularSpeed * dt));
  };

  // The agent stands still here until CompleteOffMeshLink() clears the state.
  if (s.link == AgentState::Link::Waiting) {
    s.vel = s.desiredVel = {};
    return;
  }
  if (s.link == AgentState::Link::Traversing) {
    // Straight over the link at the agent's speed.
    Vec3 from = s.linkData.startPos, to = s.linkData.endPos;
    // The lower bound avoids dividing by zero on a link whose ends coincide.
    float len = std::max(0.01f, Distance(from, to));
    // On a link 7 units long, speed 3.5 and a step of 0.5 s add 0.25 to the progress.
    s.linkProgress = std::min(1.0f, s.linkProgress + a.speed * dt / len);
    s.vel = (to - from) / len * a.speed;
    place(Lerp(from, to, s.linkProgress), to - from);
    if (s.linkProgress >= 1.0f) {
      s.link = AgentState::Link::None;
      s.linkData = {};
      // The corridor was moved past the link when the crossing began, so normal steering goes on
      // from its position.
      s.pos = FromDt(s.corridor.getPos());
    }
    return;
  }

  float cverts[kMaxCorners * 3];
  unsigned char cflags[kMaxCorners];
  dtPolyRef crefs[kMaxCorners];
  int n = 0;
  // When stopped or without a path, n stays 0 and the desired velocity is zero, so the agent
  // brakes at its acceleration instead of halting at once.
  if (s.hasPath && !s.stopped)
    n = s.corridor.findCorners(cverts, cflags, crefs, kMaxCorners, query.get(), &s.filter);
  Vec3 desired{};
  if (n > 0) {
    // Shortcut the corridor towards the furthest visible corner.
    s.corridor.optimizePathVisibility(&cverts[(n - 1) * 3], 30.0f * a.radius, query.get(),
                                      &s.filter);
    Vec3 corner = FromDt(cverts);
    bool offMesh = cflags[n - 1] & DT_STRAIGHTPATH_OFFMESH_CONNECTION;
    // The corner list ends at a link, so a single corner means that the link's start is the next
    // thing to reach.
    if (offMesh && n == 1) {
      const OffMeshLinkDesc* desc = LinkOf(crefs[0]);
      float trigger = std::max(a.radius, desc ? desc->radius : a.radius);
      if (Dist2D(s.pos, corner) <= trigger) {
        dtPolyRef refs[2];
        float sp[3], ep[3];
        // Success also advances the corridor to the link's far side, so both ends are saved in
        // linkData for the crossing.
        if (s.corridor.moveOverOffmeshConnection(crefs[0], refs, sp, ep, query.get())) {
          s.linkData.valid = true;
          s.linkData.kind = desc ? desc->kind : OffMeshLinkKind::Manual;
          s.linkData.startPos = FromDt(sp);
          s.linkData.endPos = FromDt(ep);
          s.linkProgress = 0;
          s.link =
              a.autoTraverseOffMeshLink ? AgentState::Link::Traversing : AgentState::Link::Waiting;
          s.vel = s.desiredVel = {};
          place(s.linkData.startPos, s.linkData.endPos - s.linkData.startPos);
          return;
        }
      }
    }
    // Distance left along the corners seen; the end counts only when it is among them.
    bool endInView = (cflags[n - 1] & DT_STRAIGHTPATH_END) != 0;
    float remaining = Dist2D(s.pos, corner);
    for (int i = 1; i < n; ++i)
      remaining += Dist2D(FromDt(&cverts[(i - 1) * 3]), FromDt(&cverts[i * 3]));
    float topSpeed = a.speed;
    if (endInView) {
      // Uses v = sqrt(2 * a * d): with acceleration 8 and 0.25 units left, the top speed is
      // sqrt(4) = 2.
      float left = remaining - a.stoppingDistance;
      // Brake so as to stop at the stopping distance, not beyond it.
      topSpeed = left <= 0.01f
                     ? 0.0f
                     : std::min(a.speed, std::sqrt(2.0f * std::max(a.acceleration, 0.1f) * left));
    }
    // Steers at the nearest corner in the horizontal plane; height comes from the corridor
    // afterwards.
    Vec3 dir = corner - s.pos;
    dir.y = 0;
    desired = dir.Normalized() * topSpeed;
  }
  s.desiredVel = desired;
  // The change per step is limited: acceleration 8 over 0.05 s allows 0.4 units per second.
  s.vel = MoveTowards(s.vel, desired, std::max(a.acceleration, 0.1f) * dt);
  if (s.vel.SqrLength() < 1e-8f) {
    s.vel = {};
    // place() is not reached on this path, so a resting agent that was pushed gets its node put
    // back on the mesh here.
    if (a.updatePosition && !(node.position() == s.pos)) node.set_position(s.pos);
    return;
  }
  Vec3 next = s.pos + s.vel * dt;
  float p[3];
  ToDt(next, p);
  // The corridor keeps the move on the mesh, so its resulting position is used rather than `next`.
  s.corridor.movePosition(p, query.get(), &s.filter);
  place(FromDt(s.corridor.getPos()), s.vel);
}

void NavigationWorld::Animate(float dt) {
  if (!impl_->mesh) return;
  // Runs before the check on dt, so searches advance even while time stands still.
  impl_->ProcessRequests(pathBudget_);
  if (dt <= 0) return;
  // Index loop: a callback-free step, but agents may be added meanwhile.
  for (size_t i = 0; i < impl_->agents.size(); ++i) {
    AgentState* s = impl_->agents[i];
    if (s->agent->isActiveAndEnabled()) impl_->UpdateAgent(*s, dt);
  }
}

void NavigationWorld::AddAgent(NavAgent& a) {
  AgentState& s = a.state();
  if (s.registered) return;
  s.agent = &a;
  s.registered = true;
  // If there is no mesh yet, UpdateAgent() places the agent once one exists.
  s.onMesh = false;
  s.filter.setIncludeFlags(static_cast<unsigned short>(a.areaMask & 0xffff));
  impl_->agents.push_back(&s);
  if (impl_->mesh) impl_->PlaceAgent(s, a.node().position(), 2.0f);
}

void NavigationWorld::RemoveAgent(NavAgent& a) {
  AgentState& s = a.state();
  if (!s.registered) return;
  // The queue and the active search hold pointers to this state too, so they must be cleared along
  // with the agent list.
  impl_->Forget(s);
  auto& v = impl_->agents;
  v.erase(std::remove(v.begin(), v.end(), &s), v.end());
  s.registered = false;
  s.onMesh = false;
  s.pending = false;
  s.link = AgentState::Link::None;
  s.linkData = {};
}

void NavigationWorld::RequestPath(NavAgent& a) {
  AgentState& s = a.state();
  // Reads areaMask again, so a change to it takes effect with the next request.
  s.filter.setIncludeFlags(static_cast<unsigned short>(a.areaMask & 0xffff));
  s.pending = true;
  // An agent whose search is running is not queued twice: FinishRequest() compares destinations
  // and queues it again if they differ.
  if (!s.queued && impl_->active != &s) {
    s.queued = true;
    impl_->requests.push_back(&s);
  }
}

// Returns the cached corners while the mesh generation, position, target and polygon list are
// unchanged, and otherwise computes them anew. The reference points into the agent's cache, so a
// later call may overwrite what it shows.
const std::vector<Vec3>& StraightPath(const NavigationWorld::Impl& w, const AgentState& s) {
  AgentState::StraightCache& c = s.straight;
  if (!w.query || !s.onMesh || !s.hasPath || s.corridor.getPathCount() == 0) {
    c.corners.clear();
    c.valid = false;
    return c.corners;
  }
  const int count = s.corridor.getPathCount();
  const dtPolyRef* path = s.corridor.getPath();
  const float* pos = s.corridor.getPos();
  const float* target = s.corridor.getTarget();
  if (c.valid && c.meshGeneration == w.generation && std::equal(pos, pos + 3, c.pos) &&
      std::equal(target, target + 3, c.target) && static_cast<int>(c.path.size()) == count &&
      std::equal(path, path + count, c.path.begin()))
    return c.corners;
  // The buffers are sized once, on first use, with three floats per point.
  if (c.scratch.empty()) {
    c.scratch.resize(kMaxAgentPath * 3);
    c.corners.reserve(kMaxAgentPath);
    c.path.reserve(kMaxAgentPath);
  }
  int n = 0;
  w.query->findStraightPath(pos, target, path, count, c.scratch.data(), nullptr, nullptr, &n,
                            kMaxAgentPath);
  c.corners.clear();
  for (int i = 0; i < n; ++i) c.corners.push_back(FromDt(&c.scratch[i * 3]));
  // Stores the inputs just used as the key for the next comparison.
  c.path.assign(path, path + count);
  std::copy(pos, pos + 3, c.pos);
  std::copy(target, target + 3, c.target);
  c.meshGeneration = w.generation;
  c.valid = true;
  return c.corners;
}

}  // namespace isl
