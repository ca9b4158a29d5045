/*
 * Packs a built mesh into one string of bytes and accepts it back only after checking it. The
 * layout is a format mark, the input hash, the mesh parameters, the tile count, the tiles (x, y,
 * size, bytes), an end mark and a checksum of all before it. Decoding tests the marks, the
 * checksum and the input hash before it looks at the mesh limits and each tile, because Detour
 * follows the offsets and indices in a tile without checking them. Numbers and structs are stored
 * as they lie in memory, so writer and reader must agree on byte order and struct layout.
 */
#include "platform/navigation/NavMeshCache.hpp"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace isl {

namespace {

// Any change to the stored layout needs a new mark, since this is what tells the decoder how to
// read the rest.
constexpr char kMagic[8] = {'I', 'S', 'L', 'N', 'A', 'V', '0', '2'};
// A cache of the earlier format is outdated, not damaged.
constexpr char kOldMagic[8] = {'I', 'S', 'L', 'N', 'A', 'V', '0', '1'};
// Sits just before the checksum, so a file that was cut short is reported as such and not merely
// as a wrong sum.
constexpr char kEnd[8] = {'I', 'S', 'L', 'N', 'A', 'V', 'E', 'N'};
constexpr uint32_t kMaxTiles = 1u << 16;
// Upper bound for a single tile (64 MiB), tested before its bytes are copied.
constexpr uint32_t kMaxTileBytes = 64u << 20;

// Each byte is mixed in before the multiplication, and overflow wraps as unsigned arithmetic
// defines. Reading the bytes as unsigned char keeps values above 127 from being sign-extended.
// Changing either constant makes existing caches fail their checksum.
uint64_t Fnv1a64(std::string_view bytes) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Copies the object's raw bytes, so T must be trivially copyable. The decoder has to read the same
// types in the same order, hence the casts to fixed-width integers at the calls.
template <class T>
void Put(std::string& out, const T& v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

/// Reads values from the bytes without ever reading past their end.
struct Cursor {
  // `at` stays at or below b.size(), so the subtraction in Get cannot wrap around.
  std::string_view b;
  size_t at = 0;
  template <class T>
  bool Get(T& v) {
    // A failed read changes neither the value nor the position.
    if (b.size() - at < sizeof v) return false;
    std::memcpy(&v, b.data() + at, sizeof v);
    at += sizeof v;
    return true;
  }
};

// No coordinate of a real world comes near this (1,000 km); Detour squares
// distances, and beyond it they overflow to infinity and its searches fail
// in ways it does not check.
constexpr float kMaxCoordinate = 1e6f;

bool Sensible(float v) {
  return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate;
}

bool Finite(const float* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!Sensible(v[i])) return false;
  return true;
}

// Copies the value out because the byte buffer promises no alignment for T. There is no range
// check here: CheckTile calls it only after the section offsets have been matched against the
// buffer's size.
template <class T>
T At(const std::vector<unsigned char>& data, size_t offset, size_t index) {
  T v;
  std::memcpy(&v, data.data() + offset + index * sizeof(T), sizeof(T));
  return v;
}

// Returns an empty string when all is well, otherwise the reason; CheckTile does the same.
std::string CheckParams(const dtNavMeshParams& p, uint32_t tiles) {
  if (!Finite(p.orig, 3) || !Sensible(p.tileWidth) || !Sensible(p.tileHeight) ||
      !(p.tileWidth > 0) || !(p.tileHeight > 0))
    return "the mesh origin or tile size is not a sensible number";
  if (p.maxTiles < 1 || p.maxTiles > static_cast<int>(kMaxTiles) || p.maxPolys < 1 ||
      p.maxPolys > (1 << 20))
    return "the tile or polygon limit is out of range";
  // Detour rounds both limits up to powers of two for its ids: 5 tiles take 3 bits. More than 22
  // bits would leave fewer than 10 of the 32 for the salt, and dtNavMesh::init refuses that.
  int bits = dtIlog2(dtNextPow2(static_cast<unsigned>(p.maxTiles))) +
             dtIlog2(dtNextPow2(static_cast<unsigned>(p.maxPolys)));
  if (bits > 22) return "the tile and polygon limits leave no room for polygon ids";
  if (tiles == 0) return "it holds no tiles";
  if (tiles > static_cast<uint32_t>(p.maxTiles)) return "it holds more tiles than the mesh allows";
  return {};
}

/// Everything Detour reads from a tile when it is added and queried.
std::string CheckTile(const TileBlob& t, const dtNavMeshParams& p) {
  const std::vector<unsigned char>& d = t.data;
  // The header can be copied out only once the buffer is known to hold one.
  if (d.size() < sizeof(dtMeshHeader)) return "shorter than its header";
  dtMeshHeader h;
  std::memcpy(&h, d.data(), sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
    return "not a tile of this Detour version";
  // The position is stored twice, beside the tile and inside its header, and the two must agree.
  if (h.x != t.x || h.y != t.y || h.layer != 0) return "its header names another place";
  // A negative count would become huge in the 64-bit sizes below, and the cap of 1 << 24 keeps
  // products such as vertCount * 3 within int.
  const int counts[] = {h.polyCount,       h.vertCount,       h.maxLinkCount,
                        h.detailMeshCount, h.detailVertCount, h.detailTriCount,
                        h.bvNodeCount,     h.offMeshConCount, h.offMeshBase};
  for (int c : counts)
    if (c < 0 || c > (1 << 24)) return "a count in its header is out of range";
  if (h.polyCount < 1 || h.polyCount > p.maxPolys) return "its polygon count is out of range";
  // Detour ends its list of free links at entry maxLinkCount - 1, which would lie before the array
  // if the count were zero.
  if (h.maxLinkCount < 1) return "it has no room for links";
  // Ground polygons come first and off-mesh ones fill the tail: 10 polygons with a base of 8 mean
  // exactly 2 connections.
  if (h.offMeshBase > h.polyCount || h.offMeshConCount != h.polyCount - h.offMeshBase)
    return "its off-mesh connections do not add up";
  // Ground polygon i uses detail mesh i, so there must be at least as many of these as ground
  // polygons.
  if (h.detailMeshCount < h.offMeshBase) return "some polygons lack their detail mesh";
  if (!Finite(h.bmin, 3) || !Finite(h.bmax, 3) || !Sensible(h.bvQuantFactor) ||
      !(h.bvQuantFactor > 0) || !Sensible(h.walkableHeight) || !Sensible(h.walkableRadius) ||
      !Sensible(h.walkableClimb))
    return "its bounds are not sensible numbers";
  // A tile sits in its own cell of the grid.
  const float slack = 0.01f + 0.001f * std::max(p.tileWidth, p.tileHeight);
  if (std::fabs(h.bmin[0] - (p.orig[0] + h.x * p.tileWidth)) > p.tileWidth + slack ||
      std::fabs(h.bmin[2] - (p.orig[2] + h.y * p.tileHeight)) > p.tileHeight + slack)
    return "it lies outside its cell of the tile grid";

  // The layout Detour assumes (dtNavMesh::addTile).
  auto a4 = [](uint64_t n) { return (n + 3) & ~uint64_t{3}; };
  // Each section starts where the one before ends, rounded up to 4 bytes: 5 vertices of 12 bytes
  // put the polygons 60 bytes after the vertices. The sums are 64-bit so that large counts cannot
  // wrap.
  const uint64_t offVerts = a4(sizeof(dtMeshHeader));
  const uint64_t offPolys = offVerts + a4(uint64_t{12} * h.vertCount);
  const uint64_t offLinks = offPolys + a4(sizeof(dtPoly) * uint64_t(h.polyCount));
  const uint64_t offDetail = offLinks + a4(sizeof(dtLink) * uint64_t(h.maxLinkCount));
  const uint64_t offDVerts = offDetail + a4(sizeof(dtPolyDetail) * uint64_t(h.detailMeshCount));
  const uint64_t offDTris = offDVerts + a4(uint64_t{12} * h.detailVertCount);
  const uint64_t offBv = offDTris + a4(uint64_t{4} * h.detailTriCount);
  const uint64_t offCons = offBv + a4(sizeof(dtBVNode) * uint64_t(h.bvNodeCount));
  const uint64_t end = offCons + a4(sizeof(dtOffMeshConnection) * uint64_t(h.offMeshConCount));
  // This equality carries the rest of the function: once it holds, any index below its header
  // count lies inside the buffer.
  if (end != d.size()) return "its size does not match its header";

  for (int i = 0; i < h.vertCount * 3; ++i)
    if (!Sensible(At<float>(d, offVerts, i))) return "a vertex is not a sensible number";
  for (int i = 0; i < h.detailVertCount * 3; ++i)
    if (!Sensible(At<float>(d, offDVerts, i))) return "a detail vertex is not a sensible number";
  for (int i = 0; i < h.polyCount; ++i) {
    const dtPoly poly = At<dtPoly>(d, offPolys, i);
    const bool offMesh = i >= h.offMeshBase;
    // The type must match the polygon's place relative to offMeshBase, because the later checks
    // rely on place alone.
    if (poly.getType() != (offMesh ? DT_POLYTYPE_OFFMESH_CONNECTION : DT_POLYTYPE_GROUND))
      return "polygon " + std::to_string(i) + " has the wrong type";
    if (offMesh ? poly.vertCount != 2
                : (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON))
      return "polygon " + std::to_string(i) + " has a wrong number of corners";
    for (int k = 0; k < poly.vertCount; ++k) {
      if (poly.verts[k] >= h.vertCount)
        return "polygon " + std::to_string(i) + " names a vertex it does not have";
      // Neighbours are stored plus one, so 3 means polygon 2 and 0 means no neighbour. Values with
      // DT_EXT_LINK set describe an edge shared with another tile and hold no polygon index.
      const unsigned short nei = poly.neis[k];
      if (!offMesh && nei != 0 && !(nei & DT_EXT_LINK) && nei - 1 >= h.polyCount)
        return "polygon " + std::to_string(i) + " names a neighbour it does not have";
    }
    // Off-mesh polygons have no detail mesh to check.
    if (offMesh) continue;
    const dtPolyDetail pd = At<dtPolyDetail>(d, offDetail, i);
    // Added in 64 bits, since a base close to the 32-bit limit could otherwise wrap to a small
    // number and pass.
    if (uint64_t(pd.vertBase) + pd.vertCount > uint64_t(h.detailVertCount) ||
        uint64_t(pd.triBase) + pd.triCount > uint64_t(h.detailTriCount))
      return "the detail mesh of polygon " + std::to_string(i) + " runs past its arrays";
    // Detour's nearest-point search walks the detail edges marked as the
    // polygon's boundary and reads through a null pointer when it finds none.
    bool boundary = false;
    for (int k = 0; k < pd.triCount; ++k) {
      const unsigned char* tri = &d[offDTris + (uint64_t(pd.triBase) + k) * 4];
      for (int c = 0; c < 3; ++c) {
        // Detail corners number the polygon's own corners first and its extra detail vertices
        // after them: 5 corners and 2 extras allow 0 to 6.
        if (tri[c] >= poly.vertCount + pd.vertCount)
          return "the detail mesh of polygon " + std::to_string(i) + " names a missing vertex";
        // The fourth byte holds the flags of the triangle's three edges, and `c` picks the edge.
        boundary |= (dtGetDetailTriEdgeFlags(tri[3], c) & DT_DETAIL_EDGE_BOUNDARY) != 0;
      }
    }
    // This also turns away a polygon without any detail triangles, as the loop then never sets the
    // flag.
    if (!boundary)
      return "the detail mesh of polygon " + std::to_string(i) + " has no boundary edge";
  }
  for (int i = 0; i < h.bvNodeCount; ++i) {
    const dtBVNode n = At<dtBVNode>(d, offBv, i);
    // A value of zero or more is a leaf's polygon index. For the negative ones below, node 3 of 10
    // may hold -7, which lands just past the last node, but not -8. INT_MIN is refused first
    // because it cannot be negated.
    if (n.i >= h.polyCount) return "its search tree names a missing polygon";
    // A negative index skips forward past a subtree; it must stay in the tree.
    if (n.i < 0 && (n.i == INT_MIN || i + int64_t{-n.i} > h.bvNodeCount))
      return "its search tree jumps outside itself";
  }
  for (int i = 0; i < h.offMeshConCount; ++i) {
    const dtOffMeshConnection c = At<dtOffMeshConnection>(d, offCons, i);
    // Connection i belongs to the i-th off-mesh polygon, in the same order; `pos` holds both end
    // points.
    if (c.poly != h.offMeshBase + i || !Finite(c.pos, 6) || !Sensible(c.rad) || c.rad < 0)
      return "off-mesh connection " + std::to_string(i) + " is inconsistent";
  }
  return {};
}

}  // namespace

uint64_t NavCacheChecksum(std::string_view bytes) {
  return Fnv1a64(bytes);
}

std::string EncodeNavMeshCache(uint64_t inputHash, const BuiltNavMesh& m) {
  // Exactly the room it needs: a level's cache is a megabyte or more.
  size_t size = sizeof kMagic + sizeof inputHash + sizeof m.params + sizeof(uint32_t) +
                sizeof kEnd + sizeof(uint64_t);
  for (const TileBlob& t : m.tiles) size += 2 * sizeof(int32_t) + sizeof(uint32_t) + t.data.size();
  std::string out;
  out.reserve(size);
  out.append(kMagic, sizeof kMagic);
  Put(out, inputHash);
  Put(out, m.params);
  Put(out, static_cast<uint32_t>(m.tiles.size()));
  for (const TileBlob& t : m.tiles) {
    Put(out, static_cast<int32_t>(t.x));
    Put(out, static_cast<int32_t>(t.y));
    Put(out, static_cast<uint32_t>(t.data.size()));
    out.append(reinterpret_cast<const char*>(t.data.data()), t.data.size());
  }
  out.append(kEnd, sizeof kEnd);
  // The sum is taken before it is appended, so it covers everything up to and including the end
  // mark.
  Put(out, NavCacheChecksum(out));
  return out;
}

// `m` is changed only when the outcome is Loaded. Stale means well formed but made from other
// input or in the earlier format; Damaged carries a reason.
NavCacheResult DecodeNavMeshCache(std::string_view bytes, uint64_t inputHash, BuiltNavMesh& m) {
  auto damaged = [](std::string why) { return NavCacheResult{NavCacheOutcome::Damaged, why}; };
  // Has to come before the test for the current mark, which would otherwise report an earlier
  // cache as damaged.
  if (bytes.size() >= sizeof kOldMagic &&
      std::memcmp(bytes.data(), kOldMagic, sizeof kOldMagic) == 0)
    return {NavCacheOutcome::Stale, {}};
  const size_t trailer = sizeof kEnd + sizeof(uint64_t);
  // The minimum size makes the reads from the end below stay inside the bytes: 8 for the mark plus
  // 16 for the trailer.
  if (bytes.size() < sizeof kMagic + trailer || std::memcmp(bytes.data(), kMagic, sizeof kMagic))
    return damaged("not a navigation cache of this version");
  uint64_t sum = 0;
  std::memcpy(&sum, bytes.data() + bytes.size() - sizeof sum, sizeof sum);
  if (std::memcmp(bytes.data() + bytes.size() - trailer, kEnd, sizeof kEnd) != 0)
    return damaged("its end is missing");
  if (NavCacheChecksum(bytes.substr(0, bytes.size() - sizeof sum)) != sum)
    return damaged("its checksum does not match");

  // The view ends before the trailer and reading starts behind the mark, so a tile with a wrong
  // size cannot swallow the end mark.
  Cursor c{bytes.substr(0, bytes.size() - trailer), sizeof kMagic};
  uint64_t hash = 0;
  BuiltNavMesh tmp;
  uint32_t n = 0;
  if (!c.Get(hash) || !c.Get(tmp.params) || !c.Get(n)) return damaged("its header is cut short");
  // Compared after the checksum, so a difference here means changed input and not a corrupted
  // hash.
  if (hash != inputHash) return {NavCacheOutcome::Stale, {}};
  if (std::string why = CheckParams(tmp.params, n); !why.empty()) return damaged(why);
  for (uint32_t i = 0; i < n; ++i) {
    int32_t x = 0, y = 0;
    uint32_t size = 0;
    if (!c.Get(x) || !c.Get(y) || !c.Get(size)) return damaged("it ends before its last tile");
    // Compares with what is left instead of adding to the position, and does so before any memory
    // is taken for the tile.
    if (size > kMaxTileBytes || size > c.b.size() - c.at)
      return damaged("tile " + std::to_string(i) + " runs past the end");
    TileBlob t;
    t.x = x;
    t.y = y;
    t.data.assign(c.b.begin() + c.at, c.b.begin() + c.at + size);
    c.at += size;
    // Detour takes one tile per grid place and layer, so adding a second one there would fail.
    for (const TileBlob& other : tmp.tiles)
      if (other.x == t.x && other.y == t.y)
        return damaged("tile " + std::to_string(i) + " is stored twice");
    if (std::string why = CheckTile(t, tmp.params); !why.empty())
      return damaged("tile " + std::to_string(i) + ": " + why);
    tmp.tiles.push_back(std::move(t));
  }
  // The tile count and the bytes must run out together; anything left over means the two disagree.
  if (c.at != c.b.size()) return damaged("bytes follow its last tile");
  // The polygon total is not part of the format, so `polygons` is 0 in a decoded mesh.
  m = std::move(tmp);
  return {NavCacheOutcome::Loaded, {}};
}

// A file that cannot be opened counts as Absent, whatever the cause.
NavCacheResult LoadNavMeshCache(const std::string& path, uint64_t inputHash, BuiltNavMesh& m) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return {NavCacheOutcome::Absent, {}};
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (f.bad()) return {NavCacheOutcome::Damaged, "it cannot be read"};
  return DecodeNavMeshCache(bytes, inputHash, m);
}

// Returns false on failure, and the cache already at `path` is replaced only by the final rename.
bool SaveNavMeshCache(const std::string& path, uint64_t inputHash, const BuiltNavMesh& m) {
  std::error_code ec;
  // The error is ignored here: a bare file name has no parent to create, and a folder that is
  // really missing shows up when the file is opened.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  // Kept in the same folder as the target, so the rename does not have to cross file systems.
  std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    std::string bytes = EncodeNavMeshCache(inputHash, m);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Pushes buffered bytes out first, so the check that follows also sees a late write error such
    // as a full disk. The block then closes the file before it is renamed.
    f.flush();
    if (!f) return false;
  }
  // Replace in one step so a crash never leaves half a cache behind.
  std::filesystem::rename(tmp, path, ec);
  return !ec;
}

}  // namespace isl
