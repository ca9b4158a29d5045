// The navigation cache loader. Half the inputs are taken as they come; the
// other half get a correct checksum, so the fuzzer reaches the checks behind
// it. Whatever the loader accepts is handed to Detour and queried: it must
// never crash there.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "FuzzSupport.hpp"
#include "platform/navigation/NavMeshBuilder.hpp"
#include "platform/navigation/NavMeshCache.hpp"

// ISL_FUZZ_WRITE_SEED=FILE: writes an input holding a sound cache of a small yard (ground, a
// wall, a link over it) to FILE and exits; that is how the seed was made.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* out = std::getenv("ISL_FUZZ_WRITE_SEED");
  if (!out) return 0;
  isl::NavMeshInput in;
  in.AddBox({0, -0.5f, 0}, {40, 0.5f, 40}, isl::Quat(), true);
  in.AddBox({0, 1.5f, 0}, {30, 1.5f, 0.5f}, isl::Quat(), true);
  isl::OffMeshLinkDesc link;
  link.start = {3, 0, -2};
  link.end = {3, 0, 2};
  link.biDirectional = true;
  in.links.push_back(link);
  isl::BuiltNavMesh m = isl::BuildNavMeshTiles(in);
  // The first byte picks how the target takes the rest (1: checksum kept right).
  std::string bytes = "\x01" + isl::EncodeNavMeshCache(in.Hash(), m);
  FILE* f = std::fopen(out, "wb");
  bool ok = f && !m.tiles.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f) std::fclose(f);
  std::fprintf(stderr, "seed %s: %zu tiles, %s\n", out, m.tiles.size(), ok ? "written" : "FAILED");
  std::exit(ok ? 0 : 1);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((data[0] & 1) && bytes.size() >= 8) {
    uint64_t sum = isl::NavCacheChecksum(std::string_view(bytes).substr(0, bytes.size() - 8));
    std::memcpy(bytes.data() + bytes.size() - 8, &sum, sizeof sum);
  }
  // The input hash as the file states it, so the fuzzer need not guess it.
  uint64_t hash = 0;
  if (bytes.size() >= 16) std::memcpy(&hash, bytes.data() + 8, sizeof hash);
  isl::BuiltNavMesh mesh;
  if (isl::DecodeNavMeshCache(bytes, hash, mesh).outcome != isl::NavCacheOutcome::Loaded) return 0;

  std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)> nav(dtAllocNavMesh(), dtFreeNavMesh);
  if (dtStatusFailed(nav->init(&mesh.params))) return 0;
  for (isl::TileBlob& t : mesh.tiles) {
    auto* copy = static_cast<unsigned char*>(dtAlloc(t.data.size(), DT_ALLOC_PERM));
    std::memcpy(copy, t.data.data(), t.data.size());
    if (dtStatusFailed(
            nav->addTile(copy, static_cast<int>(t.data.size()), DT_TILE_FREE_DATA, 0, nullptr)))
      dtFree(copy);
  }
  std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> q(dtAllocNavMeshQuery(),
                                                               dtFreeNavMeshQuery);
  if (dtStatusFailed(q->init(nav.get(), 512))) return 0;
  dtQueryFilter filter;
  const float* o = mesh.params.orig;
  const float ext[3] = {mesh.params.tileWidth * 4, 1000, mesh.params.tileHeight * 4};
  float a[3] = {o[0], o[1], o[2]};
  float b[3] = {o[0] + mesh.params.tileWidth * 2, o[1], o[2] + mesh.params.tileHeight * 2};
  dtPolyRef ra = 0, rb = 0;
  float pa[3], pb[3];
  q->findNearestPoly(a, ext, &filter, &ra, pa);
  q->findNearestPoly(b, ext, &filter, &rb, pb);
  if (!ra || !rb) return 0;
  dtPolyRef path[64];
  int n = 0;
  q->findPath(ra, rb, pa, pb, &filter, path, &n, 64);
  float straight[64 * 3];
  int ns = 0;
  if (n > 0) q->findStraightPath(pa, pb, path, n, straight, nullptr, nullptr, &ns, 64);
  float h = 0;
  q->getPolyHeight(ra, pa, &h);
  float closest[3];
  q->closestPointOnPoly(rb, a, closest, nullptr);
  return 0;
}
