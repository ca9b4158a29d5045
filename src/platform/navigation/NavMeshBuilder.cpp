/*
 * Turns level triangles and off-mesh links into Detour tile blobs by way of Recast.
 * BuildNavMeshTiles validates the input, derives one configuration and tile grid, marks triangles
 * by slope and bins them per tile; its workers then call BuildTile once per grid cell. Shared is
 * filled before the first thread starts and only read afterwards, which is why it needs no lock.
 * Each worker writes just the blob of the tile it drew, while atomics hand out tile numbers, add
 * up polygons and spread a failure. Problems are reported as text in the result's error field.
 */
#include "platform/navigation/NavMeshBuilder.hpp"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

namespace isl {

namespace {

// These deleters hand Recast objects back through their matching free functions, so an early
// return in BuildTile releases whatever was built up to that point.
struct HeightfieldDel {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDel {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDel {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyDel {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDel {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Triangles binned by the tiles their (border-grown) footprint touches, in
// one array: tile t's triangles are tris[start[t]] .. tris[start[t + 1] - 1].
struct TileBins {
  // Holds one entry more than there are tiles, so the last tile also has an end. Tiles with 2, 0
  // and 3 triangles give 0, 2, 2, 5.
  std::vector<int> start;
  std::vector<int> tris;
};

// Concurrent tile builds when the settings leave it open: each one holds a
// tile's voxel fields (about a megabyte), and past a few workers the build
// gains little while the peak memory keeps growing.
constexpr int kDefaultBuildThreads = 4;

// The pointers borrow from the caller's NavMeshInput, which must stay alive and unchanged until
// the workers have joined.
struct Shared {
  const NavMeshInput* input;
  rcConfig base;
  float bmin[3], bmax[3];
  // Grid size in tiles; tile (tx, ty) has the index ty * tw + tx wherever tiles are numbered.
  int tw, th;
  TileBins bins;
  // The input's own arrays, read in Recast's layout (no copy of the level).
  const float* verts = nullptr;
  int nverts = 0;
  const int* tris = nullptr;
  std::vector<unsigned char> areas;  // per triangle, walkable or not
  // Off-mesh connections in Detour's layout.
  std::vector<float> linkVerts, linkRad;
  // The link arrays run in parallel: link i owns six floats in linkVerts (start, then end) and one
  // entry in each of the others.
  std::vector<unsigned char> linkDir, linkArea;
  std::vector<unsigned short> linkFlags;
  std::vector<unsigned int> linkIds;
};

// Returns false only when a Recast or Detour step fails. A tile with nothing walkable is a success
// that leaves `out.data` empty and `polys` untouched.
bool BuildTile(const Shared& s, rcContext& ctx, int tx, int ty, TileBlob& out, int& polys) {
  rcConfig cfg = s.base;
  // The box is the tile's own square grown by the border on all four sides. With 16 cells of 0.25
  // and a border of 5, tile 1 owns 4 to 8 from the origin and reads 2.75 to 9.25, which is the 26
  // cells of cfg.width.
  const float tcs = cfg.tileSize * cfg.cs;
  cfg.bmin[0] = s.bmin[0] + tx * tcs;
  cfg.bmin[1] = s.bmin[1];
  cfg.bmin[2] = s.bmin[2] + ty * tcs;
  cfg.bmax[0] = s.bmin[0] + (tx + 1) * tcs;
  cfg.bmax[1] = s.bmax[1];
  cfg.bmax[2] = s.bmin[2] + (ty + 1) * tcs;
  cfg.bmin[0] -= cfg.borderSize * cfg.cs;
  cfg.bmin[2] -= cfg.borderSize * cfg.cs;
  cfg.bmax[0] += cfg.borderSize * cfg.cs;
  cfg.bmax[2] += cfg.borderSize * cfg.cs;

  const int* triList = s.bins.tris.data() + s.bins.start[ty * s.tw + tx];
  const int ntris = s.bins.start[ty * s.tw + tx + 1] - s.bins.start[ty * s.tw + tx];
  if (ntris == 0) return true;

  std::unique_ptr<rcHeightfield, HeightfieldDel> hf(rcAllocHeightfield());
  if (!hf ||
      !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return false;
  // Recast wants this tile's triangles in one contiguous run, so the index triples are gathered
  // here; the vertices stay shared.
  std::vector<int> tris(size_t(ntris) * 3);
  std::vector<unsigned char> areas(ntris);
  for (int i = 0; i < ntris; ++i) {
    int t = triList[i];
    std::memcpy(&tris[size_t(i) * 3], &s.tris[size_t(t) * 3], 3 * sizeof(int));
    areas[i] = s.areas[t];
  }
  if (!rcRasterizeTriangles(&ctx, s.verts, s.nverts, tris.data(), areas.data(), ntris, *hf,
                            cfg.walkableClimb))
    return false;
  // The filters change which spans count as walkable, so they must run before the compact field is
  // built, because that keeps walkable spans only.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

  std::unique_ptr<rcCompactHeightfield, CompactDel> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
    return false;
  // The solid field is not used again; dropping it now lowers the peak memory of each worker.
  hf.reset();
  // Pulls the walkable area back from walls and drops by the agent's radius, so a path for the
  // agent's centre leaves room for its body.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return false;
  // Inside solid volumes nothing is walkable (the top face stays: it is above).
  for (const auto& v : s.input->solidVolumes) {
    // The four corners go round the rectangle (-x -z, +x -z, +x +z, -x +z), since the area test
    // needs a proper outline and not a crossed one.
    float verts[12];
    for (int i = 0; i < 4; ++i) {
      Vec3 local{i == 1 || i == 2 ? v.extents.x : -v.extents.x, 0,
                 i >= 2 ? v.extents.z : -v.extents.z};
      Vec3 w = v.center + v.rotation * local;
      verts[i * 3] = w.x;
      verts[i * 3 + 1] = w.y;
      verts[i * 3 + 2] = w.z;
    }
    // Extents are half sizes. For centre 1, extent 1, cell height 0.2 and a climb of 2 cells, the
    // cleared range is -0.4 to 1.6: the floor at 0 under the box goes, the top face at 2 stays.
    float top = v.center.y + v.extents.y - 2 * cfg.ch;
    float bottom = v.center.y - v.extents.y - cfg.walkableClimb * cfg.ch;
    if (top > bottom) rcMarkConvexPolyArea(&ctx, verts, 4, bottom, top, RC_NULL_AREA, *chf);
  }
  // The region step reads this distance field, so the order of the two calls is fixed.
  if (!rcBuildDistanceField(&ctx, *chf)) return false;
  if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
    return false;
  std::unique_ptr<rcContourSet, ContourDel> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return false;
  if (cset->nconts == 0) return true;
  std::unique_ptr<rcPolyMesh, PolyDel> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return false;
  std::unique_ptr<rcPolyMeshDetail, DetailDel> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                       cfg.detailSampleMaxError, *dmesh))
    return false;
  if (pmesh->npolys == 0) return true;
  // Polygon corners are 16-bit vertex indices and 0xffff is the mark for "no vertex", so it cannot
  // be a vertex count either.
  if (pmesh->nverts >= 0xffff) return false;
  // Voxel tops sit up to a cell above the real surface; the grid is offset by
  // half a cell (see below) and the mesh lowered by half a cell to centre the error.
  for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= cfg.ch * 0.5f;
  // Recast's own walkable value is swapped for the project's area number first, because the flag
  // is derived from it. A polygon whose flags share no bit with a query filter's include flags is
  // not passable.
  for (int i = 0; i < pmesh->npolys; ++i) {
    if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = NavAreas::Walkable;
    pmesh->flags[i] = AreaFlag(pmesh->areas[i]);
  }

  // The struct only borrows these arrays, so `pmesh` and `dmesh` must live until
  // dtCreateNavMeshData has packed them into its own buffer.
  dtNavMeshCreateParams p{};
  p.verts = pmesh->verts;
  p.vertCount = pmesh->nverts;
  p.polys = pmesh->polys;
  p.polyAreas = pmesh->areas;
  p.polyFlags = pmesh->flags;
  p.polyCount = pmesh->npolys;
  p.nvp = pmesh->nvp;
  p.detailMeshes = dmesh->meshes;
  p.detailVerts = dmesh->verts;
  p.detailVertsCount = dmesh->nverts;
  p.detailTris = dmesh->tris;
  p.detailTriCount = dmesh->ntris;
  // Detour keeps only the links that start inside this tile.
  p.offMeshConVerts = s.linkVerts.empty() ? nullptr : s.linkVerts.data();
  p.offMeshConRad = s.linkRad.empty() ? nullptr : s.linkRad.data();
  p.offMeshConDir = s.linkDir.empty() ? nullptr : s.linkDir.data();
  p.offMeshConAreas = s.linkArea.empty() ? nullptr : s.linkArea.data();
  p.offMeshConFlags = s.linkFlags.empty() ? nullptr : s.linkFlags.data();
  p.offMeshConUserID = s.linkIds.empty() ? nullptr : s.linkIds.data();
  p.offMeshConCount = static_cast<int>(s.linkIds.size());
  // Detour takes these three in world units, unlike the fields of the same names in `cfg`, which
  // count cells.
  p.walkableHeight = s.input->settings.agentHeight;
  p.walkableRadius = s.input->settings.agentRadius;
  p.walkableClimb = s.input->settings.agentMaxClimb;
  p.tileX = tx;
  p.tileY = ty;
  p.tileLayer = 0;
  rcVcopy(p.bmin, pmesh->bmin);
  rcVcopy(p.bmax, pmesh->bmax);
  p.bmin[1] -= cfg.ch * 0.5f;
  // Links may reach above or below the voxel bounds.
  for (size_t i = 0; i < s.linkIds.size(); ++i)
    for (int e = 0; e < 2; ++e) {
      p.bmin[1] = std::min(p.bmin[1], s.linkVerts[i * 6 + e * 3 + 1]);
      p.bmax[1] = std::max(p.bmax[1], s.linkVerts[i * 6 + e * 3 + 1]);
    }
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) return false;
  out.x = tx;
  out.y = ty;
  out.data.assign(data, data + size);
  // The blob now has its own copy; the buffer came from Detour's allocator and must go back
  // through dtFree.
  dtFree(data);
  // Counts ground polygons only; those Detour adds for off-mesh links are not included.
  polys = pmesh->npolys;
  return true;
}

}  // namespace

// On return either `error` is empty and there is at least one tile, or `error` is set and `tiles`
// is empty.
BuiltNavMesh BuildNavMeshTiles(const NavMeshInput& input) {
  BuiltNavMesh out;
  const NavMeshBuildSettings& st = input.settings;
  Shared s;
  s.input = &input;
  if (input.indices.size() < 3 || input.vertices.empty()) {
    out.error = "no input geometry";
    return out;
  }
  // Geometry bounds.
  s.bmin[0] = s.bmin[1] = s.bmin[2] = 1e30f;
  s.bmax[0] = s.bmax[1] = s.bmax[2] = -1e30f;
  static_assert(sizeof(Vec3) == 3 * sizeof(float), "Recast reads the vertices as floats");
  static_assert(sizeof(uint32_t) == sizeof(int), "Recast reads the indices as ints");
  // Recast and Detour count in int, so larger arrays would overflow the casts below.
  if (input.vertices.size() >= size_t(std::numeric_limits<int>::max()) ||
      input.indices.size() >= size_t(std::numeric_limits<int>::max())) {
    out.error = "too much input geometry";
    return out;
  }
  for (Vec3 v : input.vertices) {
    s.bmin[0] = std::min(s.bmin[0], v.x);
    s.bmin[1] = std::min(s.bmin[1], v.y);
    s.bmin[2] = std::min(s.bmin[2], v.z);
    s.bmax[0] = std::max(s.bmax[0], v.x);
    s.bmax[1] = std::max(s.bmax[1], v.y);
    s.bmax[2] = std::max(s.bmax[2], v.z);
  }
  const size_t ntris = input.indices.size() / 3;
  // Only whole triangles are looked at: of 8 indices, 6 are checked and the last 2 ignored.
  // Together with the size limit above, this also means no index turns negative when read as int.
  for (size_t i = 0; i < ntris * 3; ++i)
    if (input.indices[i] >= input.vertices.size()) {
      out.error = "triangle index out of range";
      return out;
    }
  s.verts = reinterpret_cast<const float*>(input.vertices.data());
  s.nverts = static_cast<int>(input.vertices.size());
  s.tris = reinterpret_cast<const int*>(input.indices.data());

  rcConfig& cfg = s.base;
  std::memset(&cfg, 0, sizeof cfg);
  // The lower bound keeps a zero or negative setting from reaching the divisions below.
  cfg.cs = std::max(0.01f, st.cellSize);
  cfg.ch = std::max(0.01f, st.cellHeight);
  cfg.walkableSlopeAngle = st.agentMaxSlope;
  // Rounding leans against the agent: height and radius go up, climb goes down. With cells 0.3
  // high, a height of 2 becomes 7 cells and a climb of 0.5 becomes 1.
  cfg.walkableHeight = static_cast<int>(std::ceil(st.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(st.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(st.agentRadius / cfg.cs));
  // Twelve world units expressed in cells: 48 at a cell size of 0.25.
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // The setting is a side length, while Recast wants an area in cells, so 8 becomes 64.
  cfg.minRegionArea = st.minRegionSize * st.minRegionSize;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.tileSize = std::max(16, st.tileSize);
  // Erosion eats inwards from the edge of the voxel field by the radius. The border takes that
  // loss instead of the tile, so neighbouring tiles still meet.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  cfg.detailSampleDist = cfg.cs * 6;
  // Two cells of height error: half the cost of one on rolling terrain.
  cfg.detailSampleMaxError = cfg.ch * 2;
  // Links may stand a little outside the geometry.
  for (const auto& l : input.links)
    for (Vec3 p : {l.start, l.end}) {
      s.bmin[1] = std::min(s.bmin[1], p.y);
      s.bmax[1] = std::max(s.bmax[1], p.y);
    }
  s.bmax[1] += st.agentHeight;
  // Half a cell down, so a floor at a whole multiple of the cell height is not
  // rounded a full cell up.
  s.bmin[1] -= cfg.ch * 0.5f;

  int gw = 0, gh = 0;
  rcCalcGridSize(s.bmin, s.bmax, cfg.cs, &gw, &gh);
  // Rounds up so a partly filled tile at the far edge counts: 100 cells in tiles of 64 need 2.
  s.tw = (gw + cfg.tileSize - 1) / cfg.tileSize;
  s.th = (gh + cfg.tileSize - 1) / cfg.tileSize;
  const int tileCount = s.tw * s.th;
  // Finds the smallest power of two that holds all tiles, at least 2: five tiles need 3 bits.
  int tileBits = 1;
  while ((1 << tileBits) < tileCount) ++tileBits;
  // At the limit of 14 bits (16384 tiles), 8 bits are left for polygons, which is 256 per tile.
  if (tileBits > 14) {
    out.error = "too many tiles (" + std::to_string(tileCount) + "); use larger cells or tiles";
    return out;
  }
  // 32-bit poly refs: tile and poly bits share 22 bits (salt takes the rest).
  const int polyBits = std::min(22 - tileBits, 16);

  // Walkable by slope, per triangle.
  s.areas.assign(ntris, RC_NULL_AREA);
  {
    rcContext ctx(false);
    // Done once for the whole level because a triangle can land in several tiles. Steeper
    // triangles keep RC_NULL_AREA but are still rasterized, so they go on blocking the way.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, s.verts, s.nverts, s.tris,
                            static_cast<int>(ntris), s.areas.data());
  }
  // Bin triangles into tiles (with the border each tile also reads): count,
  // then fill, so the bins take exactly the room they need.
  const float tcs = cfg.tileSize * cfg.cs;
  const float border = cfg.borderSize * cfg.cs;
  // Gives the inclusive range of tiles touched by the triangle's bounding box plus border. With
  // tiles 16 wide and a border of 1, a triangle from 16.5 to 20 lies in tile 1 but is also binned
  // into tile 0, which reads it through its border.
  auto tileRange = [&](size_t t, int& x0, int& x1, int& z0, int& z1) {
    float lox = 1e30f, loz = 1e30f, hix = -1e30f, hiz = -1e30f;
    for (int k = 0; k < 3; ++k) {
      const float* v = &s.verts[size_t(s.tris[t * 3 + k]) * 3];
      lox = std::min(lox, v[0]);
      hix = std::max(hix, v[0]);
      loz = std::min(loz, v[2]);
      hiz = std::max(hiz, v[2]);
    }
    x0 = std::max(0, static_cast<int>(std::floor((lox - border - s.bmin[0]) / tcs)));
    x1 = std::min(s.tw - 1, static_cast<int>(std::floor((hix + border - s.bmin[0]) / tcs)));
    z0 = std::max(0, static_cast<int>(std::floor((loz - border - s.bmin[2]) / tcs)));
    z1 = std::min(s.th - 1, static_cast<int>(std::floor((hiz + border - s.bmin[2]) / tcs)));
  };
  // Counts go one slot to the right of their tile, so the running sum below turns them into start
  // offsets in place: 0, 2, 0, 3 becomes 0, 2, 2, 5.
  s.bins.start.assign(size_t(tileCount) + 1, 0);
  for (size_t t = 0; t < ntris; ++t) {
    int x0, x1, z0, z1;
    tileRange(t, x0, x1, z0, z1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) ++s.bins.start[size_t(z) * s.tw + x + 1];
  }
  for (int i = 0; i < tileCount; ++i) s.bins.start[i + 1] += s.bins.start[i];
  s.bins.tris.resize(size_t(s.bins.start[tileCount]));
  {
    // Write positions, one per tile, advanced on a copy so `start` stays intact. Both passes must
    // use the same tileRange, or a bin would spill into the next.
    std::vector<int> fill(s.bins.start.begin(), s.bins.start.end() - 1);
    for (size_t t = 0; t < ntris; ++t) {
      int x0, x1, z0, z1;
      tileRange(t, x0, x1, z0, z1);
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) s.bins.tris[fill[size_t(z) * s.tw + x]++] = int(t);
    }
  }
  // Off-mesh links.
  for (size_t i = 0; i < input.links.size(); ++i) {
    const OffMeshLinkDesc& l = input.links[i];
    s.linkVerts.insert(s.linkVerts.end(),
                       {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z});
    s.linkRad.push_back(std::max(0.05f, l.radius));
    // Zero makes the link one-way, from start to end.
    s.linkDir.push_back(l.biDirectional ? DT_OFFMESH_CON_BIDIR : 0);
    s.linkArea.push_back(NavAreas::Jump);
    s.linkFlags.push_back(AreaFlag(NavAreas::Jump));
    // The id is the link's index in `input.links`, which lets a connection in the mesh be traced
    // back to its description.
    s.linkIds.push_back(static_cast<unsigned int>(i));
  }

  // Must be the same corner BuildTile measures from, or the tiles would not line up with Detour's
  // grid.
  rcVcopy(out.params.orig, s.bmin);
  out.params.tileWidth = tcs;
  out.params.tileHeight = tcs;
  out.params.maxTiles = 1 << tileBits;
  out.params.maxPolys = 1 << polyBits;

  // hardware_concurrency may return 0 when it cannot tell; the clamp below lifts that to one
  // thread.
  int threads = st.threads > 0 ? st.threads
                               : std::min(kDefaultBuildThreads,
                                          static_cast<int>(std::thread::hardware_concurrency()));
  // The inner max keeps the clamp's bounds in order when the geometry is too thin to give a single
  // tile.
  threads = std::clamp(threads, 1, std::max(1, tileCount));
  std::atomic<int> next{0};
  std::atomic<int> polyTotal{0};
  std::atomic<bool> failed{false};
  // Sized before the threads start and not resized while they run, so each worker can fill its
  // slot without a lock.
  std::vector<TileBlob> blobs(tileCount);
  auto worker = [&] {
    rcContext ctx(false);
    // The post-increment gives each tile to exactly one worker. After a failure the others finish
    // the tile in hand and take no more.
    for (int i = next++; i < tileCount && !failed; i = next++) {
      int polys = 0;
      if (!BuildTile(s, ctx, i % s.tw, i / s.tw, blobs[i], polys)) failed = true;
      polyTotal += polys;
    }
  };
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread works too.
  for (int i = 1; i < threads; ++i) pool.emplace_back(worker);
  worker();
  for (auto& t : pool) t.join();
  if (failed) {
    out.error = "a tile failed to build";
    return out;
  }
  // Collected in grid order, so the result does not depend on which thread finished first.
  for (auto& b : blobs)
    if (!b.data.empty()) out.tiles.push_back(std::move(b));
  out.polygons = polyTotal;
  if (out.tiles.empty()) out.error = "no walkable surface";
  return out;
}

}  // namespace isl
