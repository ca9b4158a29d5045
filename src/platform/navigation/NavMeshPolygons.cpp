// A navigation mesh taken as it is: every input triangle becomes a polygon
// of one Detour tile, joined to its neighbours across shared edges.
#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/navigation/NavMeshBuilder.hpp"

namespace isl {

// Works in four steps: filter and wind the triangles, link them by shared edges, quantize the
// vertices, then let Detour pack one tile. On failure `error` is set and `tiles` stays empty,
// which BuildMesh takes as no mesh.
BuiltNavMesh BuildPolygonNavMesh(const NavMeshInput& input) {
  BuiltNavMesh out;
  const auto& v = input.vertices;
  if (v.empty() || input.indices.size() < 3) {
    out.error = "no input geometry";
    return out;
  }
  // Polygons store vertex indices in 16 bits, and 0xffff is kept to mean none, so each index must
  // stay below it.
  if (v.size() >= 0xfffe) {
    out.error = "too many vertices for one tile (" + std::to_string(v.size()) + ")";
    return out;
  }
  // Triangles flat enough to stand on, wound the way Recast winds polygons
  // (negative signed area in x-z).
  std::vector<uint16_t> tris;
  // Leftover indices after the last whole triple are ignored: 7 indices give two triangles.
  for (size_t i = 0; i + 2 < input.indices.size(); i += 3) {
    uint32_t a = input.indices[i], b = input.indices[i + 1], c = input.indices[i + 2];
    if (a >= v.size() || b >= v.size() || c >= v.size()) {
      out.error = "triangle index out of range";
      return out;
    }
    if (a == b || b == c || a == c) continue;
    // Twice the signed area seen from above. For a (0,0), b (1,0), c (0,1) in x-z it is 1, so b
    // and c are swapped below.
    float area = (v[b].x - v[a].x) * (v[c].z - v[a].z) - (v[c].x - v[a].x) * (v[b].z - v[a].z);
    if (std::fabs(area) < 1e-6f) continue;  // vertical: not a floor
    if (area > 0) std::swap(b, c);
    tris.insert(tris.end(), {uint16_t(a), uint16_t(b), uint16_t(c)});
  }
  const int npolys = static_cast<int>(tris.size() / 3);
  if (npolys == 0) {
    out.error = "no walkable surface";
    return out;
  }
  // Neighbours across shared edges.
  constexpr uint16_t kNone = 0xffff;
  // Six entries per polygon: three vertices, then the neighbour across each edge. A neighbour
  // entry left at kNone is an outer border.
  std::vector<uint16_t> polys(size_t(npolys) * 6, kNone);
  std::unordered_map<uint64_t, int> edges;
  edges.reserve(size_t(npolys) * 3);
  // The smaller index goes in the high half, so both directions of an edge give one key: (7,3) and
  // (3,7) match. Matching is by index, not position, so triangles join only where they share
  // entries of the vertex list.
  auto key = [](uint32_t a, uint32_t b) {
    return (uint64_t(std::min(a, b)) << 32) | std::max(a, b);
  };
  for (int p = 0; p < npolys; ++p)
    for (int e = 0; e < 3; ++e) {
      polys[p * 6 + e] = tris[p * 3 + e];
      uint64_t k = key(tris[p * 3 + e], tris[p * 3 + (e + 1) % 3]);
      // Polygon and edge are packed in one number: 7 is edge 1 of polygon 2. When the key is
      // already there, `it` points at the first polygon's entry and both sides get linked.
      auto [it, added] = edges.emplace(k, p * 3 + e);
      if (!added && it->second >= 0) {
        int q = it->second / 3, qe = it->second % 3;
        polys[p * 6 + 3 + e] = static_cast<uint16_t>(q);
        polys[q * 6 + 3 + qe] = static_cast<uint16_t>(p);
        it->second = -1;  // an edge joins two polygons at most
      }
    }
  if (npolys >= 0xffff) {
    out.error = "too many polygons for one tile";
    return out;
  }
  // Quantize onto a grid fine enough to keep the vertices where they are.
  Vec3 lo = v[0], hi = v[0];
  for (Vec3 p : v) {
    lo = Min(lo, p);
    hi = Max(hi, p);
  }
  for (const auto& l : input.links)
    for (Vec3 p : {l.start, l.end}) {
      lo = Min(lo, p);
      hi = Max(hi, p);
    }
  // Dividing by 60000 keeps the quantized coordinates within 16 bits. A mesh 120 units wide gets
  // cells of 0.002 and its far edge lands on 60000; one 30 units wide stops at the 0.001 minimum.
  const float cs = std::max(1e-3f, std::max(hi.x - lo.x, hi.z - lo.z) / 60000.0f);
  const float ch = std::max(1e-3f, (hi.y - lo.y) / 60000.0f);
  std::vector<uint16_t> qverts(v.size() * 3);
  for (size_t i = 0; i < v.size(); ++i) {
    qverts[i * 3] = static_cast<uint16_t>(std::lround((v[i].x - lo.x) / cs));
    qverts[i * 3 + 1] = static_cast<uint16_t>(std::lround((v[i].y - lo.y) / ch));
    qverts[i * 3 + 2] = static_cast<uint16_t>(std::lround((v[i].z - lo.z) / cs));
  }
  std::vector<unsigned char> areas(npolys, NavAreas::Walkable);
  std::vector<unsigned short> flags(npolys, AreaFlag(NavAreas::Walkable));
  std::vector<float> linkVerts, linkRad;
  std::vector<unsigned char> linkDir, linkArea;
  std::vector<unsigned short> linkFlags;
  std::vector<unsigned int> linkIds;
  for (size_t i = 0; i < input.links.size(); ++i) {
    const OffMeshLinkDesc& l = input.links[i];
    linkVerts.insert(linkVerts.end(), {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z});
    linkRad.push_back(std::max(0.05f, l.radius));
    linkDir.push_back(l.biDirectional ? DT_OFFMESH_CON_BIDIR : 0);
    linkArea.push_back(NavAreas::Jump);
    linkFlags.push_back(AreaFlag(NavAreas::Jump));
    // The id is the link's place in the input; NavigationWorld's LinkOf uses it to find the link
    // again, so the order must hold.
    linkIds.push_back(static_cast<unsigned int>(i));
  }

  dtNavMeshCreateParams p{};
  // The parameters only point into the vectors above, which must stay unchanged until
  // dtCreateNavMeshData returns.
  p.verts = qverts.data();
  p.vertCount = static_cast<int>(v.size());
  p.polys = polys.data();
  p.polyAreas = areas.data();
  p.polyFlags = flags.data();
  p.polyCount = npolys;
  p.nvp = 3;
  // No detail meshes: Detour uses the polygons themselves for heights.
  p.offMeshConVerts = linkVerts.empty() ? nullptr : linkVerts.data();
  p.offMeshConRad = linkRad.empty() ? nullptr : linkRad.data();
  p.offMeshConDir = linkDir.empty() ? nullptr : linkDir.data();
  p.offMeshConAreas = linkArea.empty() ? nullptr : linkArea.data();
  p.offMeshConFlags = linkFlags.empty() ? nullptr : linkFlags.data();
  p.offMeshConUserID = linkIds.empty() ? nullptr : linkIds.data();
  p.offMeshConCount = static_cast<int>(linkIds.size());
  p.walkableHeight = input.settings.agentHeight;
  p.walkableRadius = input.settings.agentRadius;
  p.walkableClimb = input.settings.agentMaxClimb;
  p.bmin[0] = lo.x;
  p.bmin[1] = lo.y;
  p.bmin[2] = lo.z;
  p.bmax[0] = hi.x + cs;
  p.bmax[1] = hi.y + ch;
  p.bmax[2] = hi.z + cs;
  p.cs = cs;
  p.ch = ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) {
    out.error = "Detour rejected the polygons";
    return out;
  }
  TileBlob tile;
  // Detour allocated the buffer, so its bytes are copied out and it goes back through dtFree.
  tile.data.assign(data, data + size);
  dtFree(data);
  out.tiles.push_back(std::move(tile));
  out.polygons = npolys;
  out.params.orig[0] = lo.x;
  out.params.orig[1] = lo.y;
  out.params.orig[2] = lo.z;
  out.params.tileWidth = std::max(hi.x - lo.x, 1.0f) + cs;
  out.params.tileHeight = std::max(hi.z - lo.z, 1.0f) + cs;
  out.params.maxTiles = 1;
  int polyBits = 1;
  while ((1 << polyBits) < npolys) ++polyBits;
  out.params.maxPolys = 1 << polyBits;
  return out;
}

}  // namespace isl
