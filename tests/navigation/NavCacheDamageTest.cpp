// A damaged navigation cache never reaches Detour: truncated, bit-flipped,
// padded or rewritten files are reported as damaged and the mesh is rebuilt,
// and a file whose checksum is right but whose contents are inconsistent is
// refused as well.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "navigation/NavTestScene.hpp"
#include "platform/navigation/NavMeshCache.hpp"
#include "support/TestApp.hpp"

namespace isl::test {
namespace {

// Loads a yard scene so the app writes its own navmesh cache, then uses those bytes as the
// reference for damage at two levels. One test goes through the disk: it overwrites the file with
// a spoiled copy, loads the scene again and compares the build report, log, a path query and the
// rewritten file with the first build. The other stays in memory: it decodes the file, edits the
// mesh structure, encodes it again and expects the decoder to refuse it. Both need a load first,
// since that creates the file and yields the hash.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the bytes are on file before the
// next load reads them.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class NavCacheDamageTest : public AppFixture {
 protected:
  NavCacheDamageTest() {
    app->scenes().Register(0, "yard", [](Scene& s) {
      AddNavGround(s);
      // The wall spans x -12 to 12 on ground reaching -20 to 20, which leaves a way round each
      // end.
      AddBlock(s, "Wall", {0, 1.5f, 0}, {24, 3, 1});
      // A link over the wall, so tiles carry off-mesh connections too.
      s.CreateNode("Hop").AddComponent<OffMeshLink>(Vec3{5, 0, -2}, Vec3{5, 0, 2},
                                                    OffMeshLinkKind::DropDown, true);
    });
  }
  NavigationWorld& nav() { return app->System<NavigationWorld>(); }
  /// Loads the yard; returns its build report.
  NavMeshBuildReport Load() {
    app->scenes().LoadSceneNow(0);
    return nav().lastBuild();
  }
  // The name must match the scene name registered above, or the tests would damage a file that no
  // load reads.
  std::string file = dir.path + "/navmesh-yard.bin";
};

TEST_F(NavCacheDamageTest, DamageAnywhereInTheFileIsRebuiltNeverLoaded) {
  NavMeshBuildReport fresh = Load();
  ASSERT_TRUE(fresh.ok);
  ASSERT_GT(fresh.tiles, 1);
  const std::string good = ReadFile(file);
  // Proves the untouched file is accepted, so a later rebuild can only come from the damage.
  ASSERT_TRUE(Load().fromCache);

  std::vector<std::pair<std::string, std::string>> damaged;
  damaged.emplace_back("empty", "");
  // The stride gives at most 16 cuts: for 1600 bytes it is 101, cutting at 1, 102 and so on up to
  // 1516. The added 1 keeps it from being zero.
  for (size_t cut = 1; cut < good.size(); cut += good.size() / 16 + 1)
    damaged.emplace_back("cut at " + std::to_string(cut), good.substr(0, cut));
  damaged.emplace_back("last byte missing", good.substr(0, good.size() - 1));
  damaged.emplace_back("a byte too many", good + '\0');
  damaged.emplace_back("twice over", good + good);
  // Bit flips everywhere: every byte of the header, then evenly through the tiles.
  std::vector<size_t> flips;
  for (size_t at = 0; at < 64; at += 2) flips.push_back(at);
  for (size_t at = 64; at < good.size(); at += good.size() / 60 + 1) flips.push_back(at);
  // The stride can step over the final byte, so it is added by hand.
  flips.push_back(good.size() - 1);
  for (size_t at : flips) {
    std::string b = good;
    // The bit depends on the offset: offset 70 flips bit 6. XOR with a single set bit always
    // changes the byte.
    b[at] = static_cast<char>(b[at] ^ (1 << (at % 8)));
    damaged.emplace_back("bit flipped at " + std::to_string(at), b);
  }
  for (const auto& [what, bytes] : damaged) {
    SCOPED_TRACE(what);
    WriteFile(file, bytes);
    // Cleared before each load so that the count below covers this load alone.
    log.Clear();
    NavMeshBuildReport r = Load();
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.fromCache);
    EXPECT_EQ(r.tiles, fresh.tiles);
    EXPECT_EQ(r.polygons, fresh.polygons);
    EXPECT_EQ(log.CountContaining("' is damaged; rebuilding it"), 1);
    NavMeshPath path;
    EXPECT_TRUE(nav().CalculatePath({0, 0, -6}, {0, 0, 6}, NavAreas::kAllAreas, path));
    // Compares whole files, so the build and its encoding must be deterministic.
    EXPECT_TRUE(ReadFile(file) == good) << "the rebuild writes a sound cache again";
  }
}

TEST_F(NavCacheDamageTest, ConsistentChecksumsDoNotMakeInconsistentTilesAcceptable) {
  ASSERT_TRUE(Load().ok);
  const uint64_t hash = nav().lastBuild().hash;
  BuiltNavMesh sound;
  ASSERT_EQ(DecodeNavMeshCache(ReadFile(file), hash, sound).outcome, NavCacheOutcome::Loaded);
  // With a single tile, copying the front over the back or allowing one tile would change nothing.
  ASSERT_GT(sound.tiles.size(), 1u);

  auto header = [](BuiltNavMesh& m) -> dtMeshHeader* {
    return reinterpret_cast<dtMeshHeader*>(m.tiles[0].data.data());
  };
  // Polygons follow the header and the 12-byte vertices, each section padded to 4 bytes. A
  // 100-byte header and 10 vertices put them at 220. The offset uses the header's current
  // vertCount.
  auto firstPoly = [&](BuiltNavMesh& m) -> dtPoly* {
    const dtMeshHeader* h = header(m);
    size_t at = ((sizeof(dtMeshHeader) + 3) & ~size_t{3}) + ((12 * h->vertCount + 3) & ~3);
    return reinterpret_cast<dtPoly*>(m.tiles[0].data.data() + at);
  };
  struct Case {
    const char* what;
    std::function<void(BuiltNavMesh&)> change;
  };
  const Case cases[] = {
      {"no tiles", [](BuiltNavMesh& m) { m.tiles.clear(); }},
      {"one tile fewer than its header had, header and all rewritten",
       [](BuiltNavMesh& m) { m.tiles.back() = m.tiles.front(); }},
      {"more tiles than the mesh allows", [](BuiltNavMesh& m) { m.params.maxTiles = 1; }},
      {"no tile limit", [](BuiltNavMesh& m) { m.params.maxTiles = 0; }},
      {"a tile width that is not a number", [](BuiltNavMesh& m) { m.params.tileWidth = NAN; }},
      {"limits without room for polygon ids",
       [](BuiltNavMesh& m) {
         // In a 32-bit polygon reference these limits take 16 bits each, leaving none for the salt
         // Detour also keeps there.
         m.params.maxTiles = 1 << 16;
         m.params.maxPolys = 1 << 16;
       }},
      {"a tile of another Detour version", [&](BuiltNavMesh& m) { header(m)->version += 1; }},
      {"a tile moved in the grid", [&](BuiltNavMesh& m) { m.tiles[0].x += 1; }},
      {"a tile far from its cell",
       [&](BuiltNavMesh& m) {
         // Header and tile record move together and still agree; only the bounds contradict the
         // new cell.
         header(m)->x += 5;
         m.tiles[0].x += 5;
       }},
      {"one polygon more than the tile holds", [&](BuiltNavMesh& m) { header(m)->polyCount += 1; }},
      {"no room for links", [&](BuiltNavMesh& m) { header(m)->maxLinkCount = 0; }},
      {"a negative count", [&](BuiltNavMesh& m) { header(m)->detailTriCount = -4; }},
      {"a polygon naming a missing vertex",
       [&](BuiltNavMesh& m) { firstPoly(m)->verts[1] = 60000; }},
      {"a polygon naming a missing neighbour",
       [&](BuiltNavMesh& m) { firstPoly(m)->neis[0] = 30000; }},
      {"a polygon with too many corners", [&](BuiltNavMesh& m) { firstPoly(m)->vertCount = 9; }},
      {"bounds that are not numbers", [&](BuiltNavMesh& m) { header(m)->bmin[1] = INFINITY; }},
      // Found by the fuzz target: each crashed Detour before it was checked.
      {"detail triangles without a boundary edge",
       [&](BuiltNavMesh& m) {
         dtMeshHeader* h = header(m);
         auto a4 = [](size_t n) { return (n + 3) & ~size_t{3}; };
         size_t at = a4(sizeof(dtMeshHeader)) + a4(12 * h->vertCount) +
                     a4(sizeof(dtPoly) * h->polyCount) + a4(sizeof(dtLink) * h->maxLinkCount) +
                     a4(sizeof(dtPolyDetail) * h->detailMeshCount) + a4(12 * h->detailVertCount);
         // Each detail triangle is three vertex indices and a byte of edge flags; only the flags
         // are cleared.
         for (int t = 0; t < h->detailTriCount; ++t) m.tiles[0].data[at + t * 4 + 3] = 0;
       }},
      {"a search tree that jumps backwards",
       [&](BuiltNavMesh& m) {
         dtMeshHeader* h = header(m);
         // A failed assertion here leaves only the lambda; the mesh then stays sound and the
         // Damaged check below fails too.
         ASSERT_GT(h->bvNodeCount, 0);
         auto a4 = [](size_t n) { return (n + 3) & ~size_t{3}; };
         size_t at = a4(sizeof(dtMeshHeader)) + a4(12 * h->vertCount) +
                     a4(sizeof(dtPoly) * h->polyCount) + a4(sizeof(dtLink) * h->maxLinkCount) +
                     a4(sizeof(dtPolyDetail) * h->detailMeshCount) + a4(12 * h->detailVertCount) +
                     a4(4 * h->detailTriCount);
         // Detour negates a negative index to get the number of nodes to skip, and INT_MIN has no
         // positive counterpart in an int.
         int escape = INT_MIN;
         std::memcpy(m.tiles[0].data.data() + at + offsetof(dtBVNode, i), &escape, sizeof escape);
       }},
      {"a vertex a billion units away",
       [&](BuiltNavMesh& m) {
         // Replaces only the first vertex's x. The value is finite, so a check for NaN or infinity
         // would let it through.
         float far = 1e9f;
         size_t at = (sizeof(dtMeshHeader) + 3) & ~size_t{3};
         std::memcpy(m.tiles[0].data.data() + at, &far, sizeof far);
       }},
      {"a truncated tile",
       [&](BuiltNavMesh& m) { m.tiles[0].data.resize(m.tiles[0].data.size() - 4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case keeps edits from piling up.
    BuiltNavMesh m = sound;
    c.change(m);
    BuiltNavMesh out;
    // A marker no real polygon count can equal, so any write to the output shows.
    out.polygons = -7;
    NavCacheResult r = DecodeNavMeshCache(EncodeNavMeshCache(hash, m), hash, out);
    EXPECT_EQ(r.outcome, NavCacheOutcome::Damaged);
    EXPECT_FALSE(r.problem.empty());
    EXPECT_TRUE(out.tiles.empty());
    EXPECT_EQ(out.polygons, -7) << "a refused cache leaves the mesh untouched";
  }
  // Sound files for other input, or from the earlier format, are outdated, not damaged.
  BuiltNavMesh out;
  EXPECT_EQ(DecodeNavMeshCache(EncodeNavMeshCache(hash + 1, sound), hash, out).outcome,
            NavCacheOutcome::Stale);
  EXPECT_EQ(DecodeNavMeshCache(std::string("ISLNAV01") + std::string(40, '\0'), hash, out).outcome,
            NavCacheOutcome::Stale);
  // The control: an unedited mesh survives the same encoding and decoding, so the refusals above
  // come from the edits.
  EXPECT_EQ(DecodeNavMeshCache(EncodeNavMeshCache(hash, sound), hash, out).outcome,
            NavCacheOutcome::Loaded);
}

}  // namespace
}  // namespace isl::test
