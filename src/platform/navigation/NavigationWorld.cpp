/*
 * Builds the navigation mesh of a scene, holds it with its Detour queries, and answers position
 * and path questions on it. Activating a scene collects geometry and links from its nodes;
 * BuildMesh turns them into tiles, from the cache when its hash matches and freshly otherwise,
 * then hands them to Detour and puts the enabled agents on the result. Sampling and path finding
 * need that mesh and report no hit or false without it. Mesh, queries, links and agent states live
 * together in Impl; Clear resets them before each build and when a scene unloads.
 */
#include "platform/navigation/NavigationWorld.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <DetourCommon.h>
#include <DetourNode.h>
#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/navigation/NavInternal.hpp"
#include "platform/navigation/NavMeshBuilder.hpp"
#include "platform/navigation/NavMeshCache.hpp"
#include "platform/navigation/NavMeshSurface.hpp"
#include "platform/navigation/OffMeshLink.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/MeshCollider.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/physics/TerrainCollider.hpp"
#include "platform/scene/Scene.hpp"

namespace isl {

namespace {

// Search nodes per query. A search that runs out of them ends early with a partial path.
constexpr int kQueryNodes = 8192;

// "Ruins 2" becomes navmesh-Ruins_2.bin. Two names can end up as one file, but the input hash
// still decides whether its contents are taken.
std::string CacheFileName(const std::string& name) {
  // Only plain characters reach the file system.
  std::string safe;
  for (char c : name)
    safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
  if (safe.empty()) safe = "scene";
  return "navmesh-" + safe + ".bin";
}

void AddWorldBox(NavMeshInput& in, const SceneNode& n, const Bounds& local) {
  Vec3 s = n.lossyScale();
  // Absolute scale, because a mirrored node would give a negative extent and turn the box's faces
  // inward: 0.5 at scale -4 is 2.
  Vec3 ext = Scale(local.extents, {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  in.AddBox(n.TransformPoint(local.center), ext, n.rotation(), true);
}

void AddTerrain(NavMeshInput& in, const TerrainCollider& t) {
  const SceneNode& n = t.node();
  const int rx = t.resolutionX(), rz = t.resolutionZ();
  if (rx < 2 || rz < 2) return;
  const float dx = t.size().x / (rx - 1), dz = t.size().z / (rz - 1);
  uint32_t base = static_cast<uint32_t>(in.vertices.size());
  for (int z = 0; z < rz; ++z)
    for (int x = 0; x < rx; ++x)
      in.vertices.push_back(n.TransformPoint(t.center() + Vec3{x * dx, t.HeightAt(x, z), z * dz}));
  for (int z = 0; z + 1 < rz; ++z)
    for (int x = 0; x + 1 < rx; ++x) {
      // The quad's corners in row order: with base 0 and rx 5, x 1 and z 2 give a 11, b 12, c 16
      // and d 17, where c is one row further along z.
      uint32_t a = base + z * rx + x, b = a + 1, c = a + rx, d = c + 1;
      // Counter-clockwise seen from above: normals up.
      in.indices.insert(in.indices.end(), {a, c, d, a, d, b});
    }
}

}  // namespace

// ---------------------------------------------------------------------------

int NearestVisitedPath(const dtNavMeshQuery& q, Vec3 target, dtPolyRef* path, int maxPath,
                       Vec3* end) {
  // Reads the nodes the last findPath left in the query's pool, so it must run before another
  // search clears them. Among the polygons reached it picks the one closest to `target`.
  const dtNodePool* pool = q.getNodePool();
  if (!pool) return 0;
  float t[3];
  ToDt(target, t);
  const dtNode* best = nullptr;
  float bestD = 1e30f;
  float bestP[3] = {0, 0, 0};
  // Node indices start at 1; 0 means no node, which is also how the start node's parent index ends
  // the walks below.
  for (int i = 1; i <= pool->getNodeCount(); ++i) {
    const dtNode* n = pool->getNodeAtIdx(i);
    if (!n || !n->id || !(n->flags & (DT_NODE_OPEN | DT_NODE_CLOSED))) continue;
    float c[3];
    if (dtStatusFailed(q.closestPointOnPoly(n->id, t, c, nullptr))) continue;
    float d = dtVdistSqr(c, t);
    if (d < bestD) {
      bestD = d;
      best = n;
      dtVcopy(bestP, c);
    }
  }
  if (!best) return 0;
  // Walk back to the start, then reverse.
  int count = 0;
  for (const dtNode* n = best; n; n = pool->getNodeAtIdx(n->pidx)) ++count;
  // When the path is too long the part nearest the start is kept: with 6 nodes and room for 4,
  // entries 0 to 3 are written and the last two dropped.
  int keep = std::min(count, maxPath);
  int i = count;
  for (const dtNode* n = best; n; n = pool->getNodeAtIdx(n->pidx)) {
    --i;
    if (i < keep) path[i] = n->id;
  }
  if (end) *end = FromDt(bestP);
  return keep;
}

dtPolyRef NavigationWorld::Impl::Nearest(Vec3 p, Vec3 ext, const dtQueryFilter& f,
                                         Vec3* out) const {
  if (!query) return 0;
  float c[3], e[3], nearest[3];
  ToDt(p, c);
  ToDt(ext, e);
  dtPolyRef ref = 0;
  // Detour reports success even when the box holds no polygon, so the reference is checked too;
  // `out` is then left as it was.
  if (dtStatusFailed(query->findNearestPoly(c, e, &f, &ref, nearest)) || !ref) return 0;
  if (out) *out = FromDt(nearest);
  return ref;
}

const OffMeshLinkDesc* NavigationWorld::Impl::LinkOf(dtPolyRef ref) const {
  if (!mesh) return nullptr;
  const dtOffMeshConnection* con = mesh->getOffMeshConnectionByRef(ref);
  if (!con || con->userId >= links.size()) return nullptr;
  return &links[con->userId];
}

NavigationWorld::NavigationWorld(Application& app) : app_(&app), impl_(std::make_unique<Impl>()) {}

NavigationWorld::~NavigationWorld() {
  for (AgentState* s : impl_->agents) s->registered = false;
}

bool NavigationWorld::hasNavMesh() const {
  return impl_->mesh != nullptr;
}

int NavigationWorld::pendingPathRequests() const {
  return static_cast<int>(impl_->requests.size()) + (impl_->active ? 1 : 0);
}

void NavigationWorld::Clear() {
  impl_->active = nullptr;
  impl_->requests.clear();
  for (AgentState* s : impl_->agents) {
    s->onMesh = false;
    s->hasPath = false;
    s->queued = false;
    s->pending = s->hasDestination;
    s->link = AgentState::Link::None;
    s->linkData = {};
  }
  // The queries keep a pointer to the mesh, so they go first.
  impl_->sliced.reset();
  impl_->query.reset();
  impl_->mesh.reset();
  impl_->links.clear();
  ++impl_->generation;
}

NavMeshBuildReport NavigationWorld::Build(const NavMeshInput& input, const std::string& cacheName) {
  return BuildMesh(input, nullptr, cacheName);
}

// The caller gives the input up, so BuildMesh may free its geometry as soon as the tiles exist.
NavMeshBuildReport NavigationWorld::Build(NavMeshInput&& input, const std::string& cacheName) {
  return BuildMesh(input, &input, cacheName);
}

// `dropGeometry` is null or the same object as `input`, so the hash has to be taken before any
// geometry is freed. The old mesh is cleared up front, and a failed build therefore leaves no
// mesh.
NavMeshBuildReport NavigationWorld::BuildMesh(const NavMeshInput& input, NavMeshInput* dropGeometry,
                                              const std::string& cacheName) {
  auto t0 = std::chrono::steady_clock::now();
  NavMeshBuildReport r;
  r.hash = input.Hash();
  Clear();
  settings_ = input.settings;
  BuiltNavMesh built;
  std::string cachePath;
  bool loaded = false;
  if (!cacheName.empty()) {
    cachePath = app_->dataDir() + "/" + CacheFileName(cacheName);
    NavCacheResult cache = LoadNavMeshCache(cachePath, r.hash, built);
    loaded = cache.outcome == NavCacheOutcome::Loaded;
    if (cache.outcome == NavCacheOutcome::Damaged)
      Log::Warning("Navigation mesh cache '" + cachePath + "' is damaged; rebuilding it (" +
                   cache.problem + ")");
  }
  if (!loaded) {
    built = input.trianglesArePolygons ? BuildPolygonNavMesh(input) : BuildNavMeshTiles(input);
    if (dropGeometry) {
      // Swapping with an empty vector gives the memory back, which clear() would not. The links
      // stay, as they are needed below.
      std::vector<Vec3>().swap(dropGeometry->vertices);
      std::vector<uint32_t>().swap(dropGeometry->indices);
    }
    if (!built.error.empty() && built.tiles.empty()) {
      r.message = built.error;
      lastBuild_ = r;
      Log::Error("Navigation mesh not built: " + built.error);
      return r;
    }
  }
  std::unique_ptr<dtNavMesh, NavMeshDel> mesh(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(&built.params))) {
    r.message = "navigation mesh init failed";
    lastBuild_ = r;
    Log::Error("Navigation mesh not built: " + r.message);
    return r;
  }
  // Saved before the tiles go into the mesh, so each tile's bytes can go as
  // soon as the mesh has its own copy.
  if (!loaded && !cachePath.empty() && !built.tiles.empty() &&
      !SaveNavMeshCache(cachePath, r.hash, built))
    Log::Warning("Navigation mesh cache '" + cachePath + "' could not be written");
  int polys = 0;
  for (TileBlob& t : built.tiles) {
    unsigned char* data = static_cast<unsigned char*>(dtAlloc(t.data.size(), DT_ALLOC_PERM));
    std::memcpy(data, t.data.data(), t.data.size());
    const int size = static_cast<int>(t.data.size());
    std::vector<unsigned char>().swap(t.data);
    // With DT_TILE_FREE_DATA the mesh owns the buffer once addTile succeeds; on failure it is
    // still ours to free.
    dtStatus st = mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr);
    if (dtStatusFailed(st)) {
      dtFree(data);
      if (loaded) {
        // A cache that does not fit this build of Detour: build afresh.
        Log::Warning("Navigation mesh cache '" + cachePath + "' does not load; rebuilding it");
        std::error_code ec;
        std::filesystem::remove(cachePath, ec);
        // The geometry is still here to build from, since only a fresh build frees it.
        return BuildMesh(input, dropGeometry, cacheName);
      }
      continue;
    }
    const dtMeshHeader* h = reinterpret_cast<const dtMeshHeader*>(
        mesh->getTileAt(t.x, t.y, 0) ? mesh->getTileAt(t.x, t.y, 0)->header : nullptr);
    if (h) polys += h->polyCount;
  }
  impl_->mesh = std::move(mesh);
  impl_->query.reset(dtAllocNavMeshQuery());
  // Each query has its own node pool, so a search on one does not disturb the nodes of the other.
  impl_->sliced.reset(dtAllocNavMeshQuery());
  impl_->query->init(impl_->mesh.get(), kQueryNodes);
  impl_->sliced->init(impl_->mesh.get(), kQueryNodes);
  impl_->links = input.links;
  // Agents already in the scene stand on the new mesh at once.
  for (AgentState* s : impl_->agents)
    if (s->agent->isActiveAndEnabled()) impl_->PlaceAgent(*s, s->agent->node().position(), 2.0f);
  r.ok = true;
  r.fromCache = loaded;
  r.tiles = static_cast<int>(built.tiles.size());
  r.polygons = polys;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  lastBuild_ = r;
  return r;
}

// Walks the active nodes and turns static colliders into triangles and link components into links.
// Without a surface it uses the default settings, takes colliders in and filters them by the
// default raycast layers.
NavMeshInput NavigationWorld::CollectInput(Scene& scene) {
  NavMeshInput in;
  const NavMeshSurface* surface = scene.FindObjectOfType<NavMeshSurface>();
  if (surface) in.settings = surface->settings;
  bool useColliders = !surface || surface->useColliders;
  LayerMask mask = surface ? surface->layerMask : Layers::kDefaultRaycast;
  scene.ForEachNode([&](SceneNode& n) {
    if (!n.activeInHierarchy() || n.pendingDestroy()) return;
    for (auto& comp : n.components()) {
      // Comes before the collider test, so links are gathered even when colliders are off.
      if (auto* link = dynamic_cast<OffMeshLink*>(comp.get())) {
        if (link->enabled()) in.links.push_back(link->Describe());
        continue;
      }
      if (!useColliders) continue;
      auto* c = dynamic_cast<Collider*>(comp.get());
      if (!c || !c->enabled() || c->isTrigger() || !Layers::Contains(mask, n.layer())) continue;
      // Moving things (bodies, agents) are not ground.
      if (c->attachedRigidbody() || n.GetComponentInParent<NavAgent>()) continue;
      if (auto* t = dynamic_cast<TerrainCollider*>(c)) {
        AddTerrain(in, *t);
      } else if (auto* m = dynamic_cast<MeshCollider*>(c)) {
        uint32_t base = static_cast<uint32_t>(in.vertices.size());
        for (Vec3 v : m->vertices()) in.vertices.push_back(n.TransformPoint(v + m->center()));
        for (uint32_t i : m->indices()) in.indices.push_back(base + i);
      } else {
        // Boxes, spheres and capsules stand in as solid boxes.
        AddWorldBox(in, n, c->LocalBounds());
      }
    }
  });
  if (surface) {
    // Collider triangles are raw geometry to voxelize, so the flag holds only when none were
    // collected.
    in.trianglesArePolygons = !useColliders && surface->trianglesArePolygons;
    uint32_t base = static_cast<uint32_t>(in.vertices.size());
    in.vertices.insert(in.vertices.end(), surface->extraVertices.begin(),
                       surface->extraVertices.end());
    for (uint32_t i : surface->extraIndices)
      if (i < surface->extraVertices.size()) in.indices.push_back(base + i);
    in.indices.resize(in.indices.size() / 3 * 3);
  }
  return in;
}

// False without a surface, before anything is touched, so the current mesh and `report` stay. The
// scene name is the cache name, and the temporary input picks the Build that frees geometry early.
bool NavigationWorld::BuildForScene(Scene& scene, NavMeshBuildReport* report) {
  if (!scene.FindObjectOfType<NavMeshSurface>()) return false;
  NavMeshBuildReport r = Build(CollectInput(scene), scene.name());
  if (report) *report = r;
  if (r.ok) {
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.2f", r.seconds);
    Log::Message("Navigation mesh for '" + scene.name() + "': " + std::to_string(r.tiles) +
                 " tiles, " + std::to_string(r.polygons) + " polygons, " +
                 (r.fromCache ? "loaded from cache" : "built") + " in " + secs + " s");
  }
  return r.ok;
}

void NavigationWorld::OnSceneActivated(Scene& scene) {
  BuildForScene(scene);
}

void NavigationWorld::OnSceneUnloading(Scene&) {
  Clear();
}

// ---------------------------------------------------------------------------

NavMeshHit NavigationWorld::SamplePosition(Vec3 point, float maxDistance, int areaMask) const {
  NavMeshHit hit;
  if (!impl_->query || !(maxDistance > 0)) return hit;
  dtQueryFilter f;
  // Detour's flags have 16 bits; -1, all areas, becomes 0xffff.
  f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
  Vec3 nearest;
  dtPolyRef ref = impl_->Nearest(point, {maxDistance, maxDistance, maxDistance}, f, &nearest);
  if (!ref) return hit;
  float d = Distance(point, nearest);
  // The search box is a cube whose corners reach beyond the distance: with 2, a point off by 1.5
  // on each axis is about 2.6 away and rejected.
  if (d > maxDistance) return hit;
  hit.hit = true;
  hit.position = nearest;
  hit.distance = d;
  unsigned char area = 0;
  impl_->mesh->getPolyArea(ref, &area);
  hit.mask = 1 << area;
  return hit;
}

bool NavigationWorld::CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path,
                                    float snapDistance, bool everyEdgeCrossing) const {
  // Reset first, so that each false return leaves an empty path marked PathInvalid.
  path = {};
  if (!impl_->query) return false;
  dtQueryFilter f;
  f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
  // By default the ends snap within four radii sideways and one height up or down: 2 units each
  // way with the default agent.
  const float r = settings_.agentRadius, h = settings_.agentHeight;
  Vec3 snap =
      snapDistance > 0 ? Vec3{snapDistance, snapDistance, snapDistance} : Vec3{r * 4, h, r * 4};
  Vec3 start, end;
  dtPolyRef startRef = impl_->Nearest(from, snap, f, &start);
  dtPolyRef endRef = impl_->Nearest(to, snap, f, &end);
  if (!startRef || !endRef) return false;
  float s[3], e[3];
  ToDt(start, s);
  ToDt(end, e);
  constexpr int kMaxPath = 4096;
  // The scratch buffers and the query are shared by calls on this world, so two calls must not
  // overlap even though the method is const.
  std::vector<dtPolyRef>& polys = impl_->pathPolys;
  polys.resize(kMaxPath);
  int n = 0;
  dtStatus st = impl_->query->findPath(startRef, endRef, s, e, &f, polys.data(), &n, kMaxPath);
  if (dtStatusFailed(st) || n == 0) return false;
  // The search also succeeds when it cannot reach the goal or the path overflows the buffer; the
  // last polygon then differs from the goal's.
  bool partial = polys[n - 1] != endRef;
  if (partial) {
    Vec3 nearest;
    int m = NearestVisitedPath(*impl_->query, end, polys.data(), kMaxPath, &nearest);
    if (m > 0) {
      n = m;
      // The end moves to the reached point nearest the goal, so the corners stop there and not at
      // a goal off the path.
      ToDt(nearest, e);
    } else {
      float c[3];
      impl_->query->closestPointOnPoly(polys[n - 1], e, c, nullptr);
      std::memcpy(e, c, sizeof c);
    }
  }
  std::vector<float>& straight = impl_->pathCorners;
  straight.resize(kMaxPath * 3);
  int ns = 0;
  // Corners are the start, the turns and the end; the crossings option adds one at each polygon
  // edge passed.
  impl_->query->findStraightPath(s, e, polys.data(), n, straight.data(), nullptr, nullptr, &ns,
                                 kMaxPath, everyEdgeCrossing ? DT_STRAIGHTPATH_ALL_CROSSINGS : 0);
  path.corners.reserve(ns);
  for (int i = 0; i < ns; ++i) path.corners.push_back(FromDt(&straight[i * 3]));
  path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

}  // namespace isl
