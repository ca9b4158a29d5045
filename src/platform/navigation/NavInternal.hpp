// Detour-side state of the navigation world and its agents. Only the
// navigation folder includes this (and Detour).
#pragma once

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <deque>
#include <memory>
#include <vector>

#include "platform/navigation/NavAgent.hpp"
#include "platform/navigation/NavigationWorld.hpp"

namespace isl {

struct NavMeshDel {
  void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct NavQueryDel {
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

inline Vec3 FromDt(const float* p) {
  return {p[0], p[1], p[2]};
}
inline void ToDt(Vec3 v, float* p) {
  p[0] = v.x;
  p[1] = v.y;
  p[2] = v.z;
}

constexpr int kMaxAgentPath = 1024;

struct AgentState {
  NavAgent* agent = nullptr;
  bool registered = false;
  dtPathCorridor corridor;
  dtQueryFilter filter;
  uint64_t meshGeneration = 0;
  bool onMesh = false;
  Vec3 pos, vel, desiredVel;
  bool stopped = false;

  bool hasDestination = false;
  Vec3 destination;
  bool pending = false;
  bool queued = false;
  bool hasPath = false;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  /// Destination of the request being searched (a change re-queues it).
  Vec3 requested;

  enum class Link { None, Waiting, Traversing } link = Link::None;
  OffMeshLinkData linkData;
  float linkProgress = 0;
  Vec3 linkFrom;

  /// The straight path last worked out, and the corridor it was worked out
  /// for: corners() and remainingDistance() reuse it while nothing moved.
  struct StraightCache {
    std::vector<Vec3> corners;
    std::vector<float> scratch;  // Detour's output, kMaxAgentPath points
    std::vector<dtPolyRef> path;
    float pos[3] = {}, target[3] = {};
    uint64_t meshGeneration = 0;
    bool valid = false;
  };
  mutable StraightCache straight;

  AgentState() { corridor.init(kMaxAgentPath); }
};

struct NavigationWorld::Impl {
  std::unique_ptr<dtNavMesh, NavMeshDel> mesh;
  std::unique_ptr<dtNavMeshQuery, NavQueryDel> query;
  std::unique_ptr<dtNavMeshQuery, NavQueryDel> sliced;
  std::vector<OffMeshLinkDesc> links;
  uint64_t generation = 1;
  std::vector<AgentState*> agents;
  std::deque<AgentState*> requests;
  AgentState* active = nullptr;
  dtPolyRef activeEnd = 0;
  Vec3 activeStart, activeEndPos;
  dtPolyRef activeStartRef = 0;
  /// Scratch for CalculatePath (game thread only), kept so a query does not
  /// allocate and clear 64 KB each time.
  mutable std::vector<dtPolyRef> pathPolys;
  mutable std::vector<float> pathCorners;

  /// Nearest polygon within the box; 0 when none.
  dtPolyRef Nearest(Vec3 p, Vec3 halfExtents, const dtQueryFilter& f, Vec3* out) const;
  bool PlaceAgent(AgentState& s, Vec3 near, float reach);
  void ProcessRequests(int budget);
  void StartRequest(AgentState& s);
  void FinishRequest(AgentState& s, dtStatus status);
  void UpdateAgent(AgentState& s, float dt);
  void Forget(AgentState& s);
  /// The link record behind an off-mesh polygon.
  const OffMeshLinkDesc* LinkOf(dtPolyRef ref) const;
};

/// After a search that did not reach its goal: the path to the visited
/// polygon nearest to `target` (Detour's own partial end is only the best by
/// heuristic). Returns the polygon count; `end` gets the nearest point.
int NearestVisitedPath(const dtNavMeshQuery& q, Vec3 target, dtPolyRef* path, int maxPath,
                       Vec3* end);

/// Straight path from the agent's corridor to its target.
/// The agent's straight path (cached on the agent; no allocation once warm).
const std::vector<Vec3>& StraightPath(const NavigationWorld::Impl& w, const AgentState& s);

}  // namespace isl
