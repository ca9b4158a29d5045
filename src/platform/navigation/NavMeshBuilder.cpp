#include "platform/navigation/NavMeshBuilder.hpp"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace isl {

namespace {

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

// Triangles binned by the tiles their (border-grown) footprint touches.
struct TileBins {
  int tw = 0, th = 0;
  std::vector<std::vector<int>> bins;
};

struct Shared {
  const NavMeshInput* input;
  rcConfig base;
  float bmin[3], bmax[3];
  int tw, th;
  TileBins bins;
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> areas;  // per triangle, walkable or not
  // Off-mesh connections in Detour's layout.
  std::vector<float> linkVerts, linkRad;
  std::vector<unsigned char> linkDir, linkArea;
  std::vector<unsigned short> linkFlags;
  std::vector<unsigned int> linkIds;
};

bool BuildTile(const Shared& s, rcContext& ctx, int tx, int ty, TileBlob& out, int& polys) {
  rcConfig cfg = s.base;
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

  const std::vector<int>& triList = s.bins.bins[ty * s.tw + tx];
  if (triList.empty()) return true;

  std::unique_ptr<rcHeightfield, HeightfieldDel> hf(rcAllocHeightfield());
  if (!hf ||
      !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return false;
  std::vector<int> tris(triList.size() * 3);
  std::vector<unsigned char> areas(triList.size());
  for (size_t i = 0; i < triList.size(); ++i) {
    int t = triList[i];
    std::memcpy(&tris[i * 3], &s.tris[t * 3], 3 * sizeof(int));
    areas[i] = s.areas[t];
  }
  const int nverts = static_cast<int>(s.verts.size() / 3);
  if (!rcRasterizeTriangles(&ctx, s.verts.data(), nverts, tris.data(), areas.data(),
                            static_cast<int>(triList.size()), *hf, cfg.walkableClimb))
    return false;
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

  std::unique_ptr<rcCompactHeightfield, CompactDel> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
    return false;
  hf.reset();
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return false;
  // Inside solid volumes nothing is walkable (the top face stays: it is above).
  for (const auto& v : s.input->solidVolumes) {
    float verts[12];
    for (int i = 0; i < 4; ++i) {
      Vec3 local{i == 1 || i == 2 ? v.extents.x : -v.extents.x, 0,
                 i >= 2 ? v.extents.z : -v.extents.z};
      Vec3 w = v.center + v.rotation * local;
      verts[i * 3] = w.x;
      verts[i * 3 + 1] = w.y;
      verts[i * 3 + 2] = w.z;
    }
    float top = v.center.y + v.extents.y - 2 * cfg.ch;
    float bottom = v.center.y - v.extents.y - cfg.walkableClimb * cfg.ch;
    if (top > bottom) rcMarkConvexPolyArea(&ctx, verts, 4, bottom, top, RC_NULL_AREA, *chf);
  }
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
  if (pmesh->nverts >= 0xffff) return false;
  // Voxel tops sit up to a cell above the real surface; the grid is offset by
  // half a cell (see below) and the mesh lowered by half a cell to centre the error.
  for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= cfg.ch * 0.5f;
  for (int i = 0; i < pmesh->npolys; ++i) {
    if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = NavAreas::Walkable;
    pmesh->flags[i] = AreaFlag(pmesh->areas[i]);
  }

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
  dtFree(data);
  polys = pmesh->npolys;
  return true;
}

}  // namespace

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
  s.verts.reserve(input.vertices.size() * 3);
  for (Vec3 v : input.vertices) {
    s.verts.insert(s.verts.end(), {v.x, v.y, v.z});
    s.bmin[0] = std::min(s.bmin[0], v.x);
    s.bmin[1] = std::min(s.bmin[1], v.y);
    s.bmin[2] = std::min(s.bmin[2], v.z);
    s.bmax[0] = std::max(s.bmax[0], v.x);
    s.bmax[1] = std::max(s.bmax[1], v.y);
    s.bmax[2] = std::max(s.bmax[2], v.z);
  }
  const size_t ntris = input.indices.size() / 3;
  s.tris.reserve(ntris * 3);
  for (size_t i = 0; i < ntris * 3; ++i) {
    uint32_t idx = input.indices[i];
    if (idx >= input.vertices.size()) {
      out.error = "triangle index out of range";
      return out;
    }
    s.tris.push_back(static_cast<int>(idx));
  }

  rcConfig& cfg = s.base;
  std::memset(&cfg, 0, sizeof cfg);
  cfg.cs = std::max(0.01f, st.cellSize);
  cfg.ch = std::max(0.01f, st.cellHeight);
  cfg.walkableSlopeAngle = st.agentMaxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(st.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(st.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(st.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = st.minRegionSize * st.minRegionSize;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.tileSize = std::max(16, st.tileSize);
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
  s.tw = (gw + cfg.tileSize - 1) / cfg.tileSize;
  s.th = (gh + cfg.tileSize - 1) / cfg.tileSize;
  const int tileCount = s.tw * s.th;
  int tileBits = 1;
  while ((1 << tileBits) < tileCount) ++tileBits;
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
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, s.verts.data(),
                            static_cast<int>(input.vertices.size()), s.tris.data(),
                            static_cast<int>(ntris), s.areas.data());
  }
  // Bin triangles into tiles (with the border each tile also reads).
  s.bins.tw = s.tw;
  s.bins.th = s.th;
  s.bins.bins.resize(tileCount);
  const float tcs = cfg.tileSize * cfg.cs;
  const float border = cfg.borderSize * cfg.cs;
  for (size_t t = 0; t < ntris; ++t) {
    float lox = 1e30f, loz = 1e30f, hix = -1e30f, hiz = -1e30f;
    for (int k = 0; k < 3; ++k) {
      const float* v = &s.verts[s.tris[t * 3 + k] * 3];
      lox = std::min(lox, v[0]);
      hix = std::max(hix, v[0]);
      loz = std::min(loz, v[2]);
      hiz = std::max(hiz, v[2]);
    }
    int x0 = std::max(0, static_cast<int>(std::floor((lox - border - s.bmin[0]) / tcs)));
    int x1 = std::min(s.tw - 1, static_cast<int>(std::floor((hix + border - s.bmin[0]) / tcs)));
    int z0 = std::max(0, static_cast<int>(std::floor((loz - border - s.bmin[2]) / tcs)));
    int z1 = std::min(s.th - 1, static_cast<int>(std::floor((hiz + border - s.bmin[2]) / tcs)));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) s.bins.bins[z * s.tw + x].push_back(static_cast<int>(t));
  }
  // Off-mesh links.
  for (size_t i = 0; i < input.links.size(); ++i) {
    const OffMeshLinkDesc& l = input.links[i];
    s.linkVerts.insert(s.linkVerts.end(),
                       {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z});
    s.linkRad.push_back(std::max(0.05f, l.radius));
    s.linkDir.push_back(l.biDirectional ? DT_OFFMESH_CON_BIDIR : 0);
    s.linkArea.push_back(NavAreas::Jump);
    s.linkFlags.push_back(AreaFlag(NavAreas::Jump));
    s.linkIds.push_back(static_cast<unsigned int>(i));
  }

  rcVcopy(out.params.orig, s.bmin);
  out.params.tileWidth = tcs;
  out.params.tileHeight = tcs;
  out.params.maxTiles = 1 << tileBits;
  out.params.maxPolys = 1 << polyBits;

  int threads = st.threads > 0 ? st.threads : static_cast<int>(std::thread::hardware_concurrency());
  threads = std::clamp(threads, 1, std::max(1, tileCount));
  std::atomic<int> next{0};
  std::atomic<int> polyTotal{0};
  std::atomic<bool> failed{false};
  std::vector<TileBlob> blobs(tileCount);
  auto worker = [&] {
    rcContext ctx(false);
    for (int i = next++; i < tileCount && !failed; i = next++) {
      int polys = 0;
      if (!BuildTile(s, ctx, i % s.tw, i / s.tw, blobs[i], polys)) failed = true;
      polyTotal += polys;
    }
  };
  std::vector<std::thread> pool;
  for (int i = 1; i < threads; ++i) pool.emplace_back(worker);
  worker();
  for (auto& t : pool) t.join();
  if (failed) {
    out.error = "a tile failed to build";
    return out;
  }
  for (auto& b : blobs)
    if (!b.data.empty()) out.tiles.push_back(std::move(b));
  out.polygons = polyTotal;
  if (out.tiles.empty()) out.error = "no walkable surface";
  return out;
}

}  // namespace isl
