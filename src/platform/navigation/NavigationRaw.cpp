/*
 * Runs plain Detour queries on the mesh of a navigation world, and steps path corridors built from
 * such queries. Each path starts by snapping both ends to polygons, and an end with none nearby
 * gives no path. MakeDetourAgents does the searches once; StepDetourAgents then only follows the
 * corridors, on the same world's query, so that world must outlive the agents.
 */
#include "platform/navigation/NavigationRaw.hpp"

#include "platform/navigation/NavInternal.hpp"
#include "platform/navigation/NavMeshBuilder.hpp"

namespace isl::raw {

bool DetourNearestPoly(const NavigationWorld& world, Vec3 point, float maxDistance) {
  dtQueryFilter f;
  float c[3], e[3] = {maxDistance, maxDistance, maxDistance}, nearest[3];
  ToDt(point, c);
  dtPolyRef ref = 0;
  world.impl().query->findNearestPoly(c, e, &f, &ref, nearest);
  return ref != 0;
}

int DetourPath(const NavigationWorld& world, Vec3 from, Vec3 to) {
  const dtNavMeshQuery& q = *world.impl().query;
  dtQueryFilter f;
  float a[3], b[3], e[3] = {2, 4, 2}, sa[3], sb[3];
  ToDt(from, a);
  ToDt(to, b);
  dtPolyRef ra = 0, rb = 0;
  q.findNearestPoly(a, e, &f, &ra, sa);
  q.findNearestPoly(b, e, &f, &rb, sb);
  if (!ra || !rb) return 0;
  // Kept per thread and reused, so repeated calls do not allocate; the sizes match the 4096 limits
  // passed below.
  static thread_local std::vector<dtPolyRef> path(4096);
  static thread_local std::vector<float> straight(4096 * 3);
  int n = 0, ns = 0;
  q.findPath(ra, rb, sa, sb, &f, path.data(), &n, 4096);
  q.findStraightPath(sa, sb, path.data(), n, straight.data(), nullptr, nullptr, &ns, 4096);
  return ns;
}

struct DetourAgents {
  const NavigationWorld::Impl* impl;
  dtQueryFilter filter;
  std::vector<std::unique_ptr<dtPathCorridor>> corridors;
};

std::shared_ptr<DetourAgents> MakeDetourAgents(const NavigationWorld& world,
                                               const std::vector<Vec3>& starts,
                                               const std::vector<Vec3>& goals) {
  auto out = std::make_shared<DetourAgents>();
  out->impl = &world.impl();
  const dtNavMeshQuery& q = *out->impl->query;
  std::vector<dtPolyRef> path(kMaxAgentPath);
  for (size_t i = 0; i < starts.size() && i < goals.size(); ++i) {
    float a[3], b[3], e[3] = {2, 4, 2}, sa[3], sb[3];
    ToDt(starts[i], a);
    ToDt(goals[i], b);
    dtPolyRef ra = 0, rb = 0;
    q.findNearestPoly(a, e, &out->filter, &ra, sa);
    q.findNearestPoly(b, e, &out->filter, &rb, sb);
    // A skipped agent leaves no gap, so corridor numbers need not match the indices of `starts`.
    if (!ra || !rb) continue;
    int n = 0;
    q.findPath(ra, rb, sa, sb, &out->filter, path.data(), &n, kMaxAgentPath);
    auto c = std::make_unique<dtPathCorridor>();
    c->init(kMaxAgentPath);
    // reset places the agent at its start; setCorridor then sets only the target and path, copying
    // the polygons so `path` can serve the next agent.
    c->reset(ra, sa);
    c->setCorridor(sb, path.data(), n);
    out->corridors.push_back(std::move(c));
  }
  return out;
}

void StepDetourAgents(DetourAgents& agents, float dt, float speed) {
  dtNavMeshQuery* q = agents.impl->query.get();
  for (auto& c : agents.corridors) {
    float verts[4 * 3];
    unsigned char flags[4];
    dtPolyRef refs[4];
    int n = c->findCorners(verts, flags, refs, 4, q, &agents.filter);
    if (n == 0) continue;
    c->optimizePathVisibility(&verts[(n - 1) * 3], 15.0f, q, &agents.filter);
    const float* p = c->getPos();
    float d[3] = {verts[0] - p[0], 0, verts[2] - p[2]};
    float len = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    if (len < 1e-4f) continue;
    // The step stops at the corner: at speed 3.5 and dt 0.02 it is 0.07, or less if the corner is
    // nearer.
    float step = std::min(len, speed * dt);
    float next[3] = {p[0] + d[0] / len * step, p[1], p[2] + d[2] / len * step};
    // Moves along the surface and takes the height from the mesh, so the unchanged y in `next` is
    // corrected.
    c->movePosition(next, q, &agents.filter);
  }
}

int RecastBuild(const NavMeshInput& input) {
  return static_cast<int>(BuildNavMeshTiles(input).tiles.size());
}

}  // namespace isl::raw
