/*
 * Turns the generated island data into drawable meshes: terrain, houses, props, streets and the
 * zone wall. Terrain, whole or in chunks, takes its heights from the grid and colours its faces
 * through TerrainColor, so both forms follow one rule. Props are assembled from simple solids on
 * first request and kept in PropMeshes at up to three levels of detail, whose sizes and colours
 * have to be changed together. Irregular shapes and tints come from hashing positions rather than
 * from a random generator, so the same input gives the same mesh.
 */
#include "content/IslandMeshes.hpp"

#include <cmath>

#include "platform/render/MeshFactory.hpp"

namespace isl::content {

namespace {

// Coordinates are floored in steps of 0.1, so points within one step share a value: x = 0.51 and x
// = 0.58 both hash as 5. Flooring instead of truncating keeps the steps equally wide on both sides
// of zero. The result lies in 0 to 1, both ends included.
float Hash01(float x, float y, float z) {
  uint32_t h = uint32_t(int32_t(std::floor(x * 10))) * 73856093u ^
               uint32_t(int32_t(std::floor(y * 10))) * 19349663u ^
               uint32_t(int32_t(std::floor(z * 10))) * 83492791u;
  // The shifts fold high bits into low ones, because only the low 24 bits are kept.
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return float(h & 0xffffff) / float(0xffffff);
}

// c is the face centre in world space and n its unit normal, which must point up: n.y is read as
// the cosine of the slope, so 0.9 is about 26 degrees and 0.78 about 39. The first match wins, so
// order matters. Town comes before beach and rock, which keeps a plateau's base colour the same
// whatever its height.
Color TerrainColor(const IslandData& d, Vec3 c, Vec3 n) {
  float sea = d.settings.seaLevel;
  // The offset lies between -0.03 and 0.03, and the 0.37 factor widens the hash step to about 0.27
  // m.
  float jitter = Hash01(c.x * 0.37f, 0, c.z * 0.37f) * 0.06f - 0.03f;
  auto vary = [&](Color col) {
    return Color{col.r + jitter, col.g + jitter, col.b + jitter * 0.5f};
  };
  if (c.y < sea - 0.3f)
    return vary(LerpColor({0.78f, 0.72f, 0.52f}, {0.55f, 0.52f, 0.4f},
                          Clamp01((sea - c.y) / 10)));  // sea bed
  int town = d.TownAt(c.x, c.z);
  if (town >= 0) return vary({0.66f, 0.61f, 0.53f});  // paving; the streets lie on it
  if (c.y < sea + 1.5f && n.y > 0.9f) return vary({0.9f, 0.83f, 0.6f});  // beach
  if (n.y < 0.78f) return vary({0.52f, 0.5f, 0.47f});                    // rock faces
  // t runs from 0 at y = 2 to 1 at y = 32, so a face at y = 17 gets an even mix of the two
  // colours.
  float t = Clamp01((c.y - 2) / 30);
  Color low{0.42f, 0.64f, 0.28f}, high{0.33f, 0.5f, 0.24f};
  if (n.y < 0.9f) return vary(LerpColor({0.45f, 0.52f, 0.3f}, {0.5f, 0.48f, 0.4f}, t));
  return vary(LerpColor(low, high, t));
}

struct Paint {
  Color wall, roof, trim;
};
// MakeBuildingMesh picks a row by remainder, so adding or removing one can repaint existing
// houses.
const Paint kPaints[] = {
    {{0.93f, 0.88f, 0.76f}, {0.72f, 0.28f, 0.2f}, {0.45f, 0.33f, 0.22f}},
    {{0.78f, 0.84f, 0.88f}, {0.35f, 0.38f, 0.42f}, {0.3f, 0.3f, 0.32f}},
    {{0.95f, 0.8f, 0.58f}, {0.55f, 0.3f, 0.22f}, {0.5f, 0.4f, 0.3f}},
    {{0.74f, 0.8f, 0.66f}, {0.42f, 0.36f, 0.3f}, {0.35f, 0.3f, 0.26f}},
    {{0.88f, 0.7f, 0.66f}, {0.4f, 0.42f, 0.46f}, {0.4f, 0.32f, 0.3f}},
};

// Each vertex moves by a hash of its own position, so corners that coincide in neighbouring faces
// move together and no cracks open. An amount of 0.35 scales x and z by 0.825 to 1.175; height
// scales by 0.75 to 1.25 whatever the amount. Points at y = 0 stay there, which keeps a trunk's
// foot on the ground. The seed shifts the hash so that variants differ.
void Jiggle(Mesh& m, float amount, float seed) {
  for (MeshVertex& v : m.vertices) {
    Vec3 p = v.position;
    float k = Hash01(p.x + seed, p.y, p.z);
    float r = 1 + (k - 0.5f) * amount;
    v.position = {p.x * r, p.y * (0.75f + 0.5f * Hash01(p.z, p.x + seed, p.y)), p.z * r};
  }
  // Flat shading has to be rebuilt after the move. This reads vertices in threes, so the mesh must
  // be a plain triangle list in which faces do not share vertices.
  for (size_t i = 0; i + 2 < m.vertices.size(); i += 3) {
    Vec3 n = Cross(m.vertices[i + 1].position - m.vertices[i].position,
                   m.vertices[i + 2].position - m.vertices[i].position)
                 .Normalized();
    // Keep the winding's sense: the original normal pointed outward.
    if (Dot(n, m.vertices[i].normal) < 0) n = -n;
    for (int k = 0; k < 3; ++k) m.vertices[i + k].normal = n;
  }
}

// The vertical scale grows with the variant: 0.55, 0.67, 0.79, 0.91. Odd variants also get one
// more side and a lighter grey, and the variant seeds Jiggle, so the four rocks differ in outline
// too. FarPropMesh repeats the squash and grey formulas.
MeshPtr RockMesh(int variant) {
  MeshPtr base = MakeSphere(1.0f, 7 + variant % 2, 5, {0.55f, 0.53f, 0.5f});
  auto m = std::make_shared<Mesh>();
  m->name = "Rock";
  float squash = 0.55f + 0.12f * float(variant);
  AppendMesh(*m, *base, {0, squash * 0.8f, 0}, {}, {1.2f, squash, 1.0f},
             variant % 2 ? Color{0.62f, 0.6f, 0.56f} : Color{0.5f, 0.49f, 0.47f});
  Jiggle(*m, 0.35f, float(variant) * 3.1f);
  m->MarkChanged();
  return m;
}

// Heights are fractions of h, so variants keep their proportions. For variant 0, h is 7.5: the
// trunk ends at 3.75 and the cones start at 2.1, 3.75 and 5.4, each 3.15 tall. They overlap, hide
// the trunk's top and end at 8.55, which is 1.14 h.
MeshPtr PineMesh(int variant) {
  auto m = std::make_shared<Mesh>();
  m->name = "Pine";
  Color bark{0.4f, 0.28f, 0.18f}, needles{0.16f + 0.03f * variant, 0.38f, 0.2f};
  float h = 7.5f + variant * 1.5f;
  AppendMesh(*m, *MakeCylinder(0.28f, h * 0.5f, 6), {0, h * 0.25f, 0}, {}, Vec3::One(), bark);
  for (int k = 0; k < 3; ++k) {
    float r = 2.4f - 0.6f * k, ch = h * 0.42f;
    AppendMesh(*m, *MakeCone(r, ch, 7), {0, h * 0.28f + k * h * 0.22f + ch * 0.5f, 0}, {},
               Vec3::One(), needles * (1.0f + 0.06f * k));
  }
  return m;
}

// One large crown and two smaller ones set off to the sides make an uneven outline. The smaller
// ones are tinted darker and lighter so the lumps stay distinct.
MeshPtr BroadTreeMesh(int variant) {
  auto m = std::make_shared<Mesh>();
  m->name = "Tree";
  Color bark{0.42f, 0.3f, 0.2f}, leaves{0.3f + 0.05f * variant, 0.55f, 0.22f};
  AppendMesh(*m, *MakeCylinder(0.32f, 3.6f, 6), {0, 1.8f, 0}, {}, Vec3::One(), bark);
  auto crown = MakeSphere(1.0f, 7, 5);
  AppendMesh(*m, *crown, {0, 4.6f, 0}, {}, {2.6f, 2.1f, 2.6f}, leaves);
  AppendMesh(*m, *crown, {1.2f, 4.0f, 0.6f}, {}, {1.6f, 1.4f, 1.6f}, leaves * 0.9f);
  AppendMesh(*m, *crown, {-0.9f, 4.2f, -0.8f}, {}, {1.5f, 1.3f, 1.5f}, leaves * 1.08f);
  Jiggle(*m, 0.12f, 7.0f + variant);
  m->MarkChanged();
  return m;
}

MeshPtr BushMesh(int variant) {
  auto m = std::make_shared<Mesh>();
  m->name = "Bush";
  Color leaves{0.28f, 0.5f + 0.04f * variant, 0.2f};
  auto blob = MakeSphere(1.0f, 6, 4);
  AppendMesh(*m, *blob, {0, 0.5f, 0}, {}, {1.0f, 0.7f, 1.0f}, leaves);
  AppendMesh(*m, *blob, {0.6f, 0.4f, 0.3f}, {}, {0.7f, 0.5f, 0.7f}, leaves * 1.1f);
  return m;
}

// Distant versions: a few pixels tall, a crown without a trunk reads the same.
MeshPtr DistantPropMesh(PropKind kind, int variant) {
  auto m = std::make_shared<Mesh>();
  // Trees have three looks, so variant 3 repeats look 0, as it does in PropMeshes::Get.
  int v = variant % 3;
  if (kind == PropKind::Pine) {
    m->name = "Pine distant";
    float h = 7.5f + v * 1.5f;
    // With no trunk to stand on, the cone starts lower, at 0.1 h, and ends at 1.05 h, close to the
    // nearer versions.
    AppendMesh(*m, *MakeCone(2.3f, h * 0.95f, 3), {0, h * 0.1f + h * 0.475f, 0}, {}, Vec3::One(),
               Color{0.16f + 0.03f * v, 0.38f, 0.2f} * 1.04f);
  } else {
    m->name = "Tree distant";
    // The far crown without its trunk: two rings keep it round (one made a
    // spinning top of it).
    AppendMesh(*m, *MakeSphere(1.0f, 5, 3), {0.1f, 4.4f, 0}, {}, {3.0f, 2.6f, 3.0f},
               Color{0.3f + 0.05f * v, 0.55f, 0.22f});
  }
  m->MarkChanged();
  return m;
}

// Far versions: the same silhouette and colours with a fraction of the faces.
MeshPtr FarPropMesh(PropKind kind, int variant) {
  auto m = std::make_shared<Mesh>();
  switch (kind) {
    case PropKind::Rock: {
      m->name = "Rock far";
      float squash = 0.55f + 0.12f * float(variant);
      AppendMesh(*m, *MakeSphere(1.0f, 5, 3), {0, squash * 0.8f, 0}, {}, {1.2f, squash, 1.0f},
                 variant % 2 ? Color{0.62f, 0.6f, 0.56f} : Color{0.5f, 0.49f, 0.47f});
      break;
    }
    case PropKind::Pine: {
      m->name = "Pine far";
      int v = variant % 3;
      Color bark{0.4f, 0.28f, 0.18f}, needles{0.16f + 0.03f * v, 0.38f, 0.2f};
      float h = 7.5f + v * 1.5f;
      AppendMesh(*m, *MakeCylinder(0.28f, h * 0.5f, 3), {0, h * 0.25f, 0}, {}, Vec3::One(), bark);
      // One cone stands for the three of PineMesh: it starts at the same 0.28 h and its 0.86 h
      // brings the tip to the same 1.14 h, so the tree does not change height when the meshes are
      // swapped.
      float ch = h * 0.86f;
      AppendMesh(*m, *MakeCone(2.3f, ch, 5), {0, h * 0.28f + ch * 0.5f, 0}, {}, Vec3::One(),
                 needles * 1.04f);
      break;
    }
    case PropKind::BroadTree: {
      m->name = "Tree far";
      int v = variant % 3;
      Color bark{0.42f, 0.3f, 0.2f}, leaves{0.3f + 0.05f * v, 0.55f, 0.22f};
      AppendMesh(*m, *MakeCylinder(0.32f, 3.6f, 3), {0, 1.8f, 0}, {}, Vec3::One(), bark);
      AppendMesh(*m, *MakeSphere(1.0f, 5, 3), {0.1f, 4.5f, 0}, {}, {3.0f, 2.4f, 3.0f}, leaves);
      break;
    }
    case PropKind::Bush: {
      m->name = "Bush far";
      Color leaves{0.28f, 0.5f + 0.04f * (variant % 3), 0.2f};
      AppendMesh(*m, *MakeSphere(1.0f, 4, 3), {0.2f, 0.5f, 0.1f}, {}, {1.2f, 0.7f, 1.1f}, leaves);
      break;
    }
  }
  m->MarkChanged();
  return m;
}

}  // namespace

// step must be at least 1. Corner samples run up to and including i0 + cells, so a neighbour
// starting there shares the border samples, and chunks of equal step meet exactly. Cells past the
// grid's last sample are cut off; a start at or beyond it gives an empty mesh.
MeshPtr MakeTerrainChunkMesh(const IslandData& d, int i0, int j0, int cells, int step,
                             float skirt) {
  const TerrainGrid& src = d.terrain;
  const int last = src.resolution - 1;
  const float cs = src.cellSize();
  const Vec3 corner{src.minX(), 0, src.minZ()};
  auto h = [&](int i, int j) {
    i = Clamp(i, 0, last);
    j = Clamp(j, 0, last);
    return src.heights[size_t(j) * src.resolution + size_t(i)];
  };
  // Corners in the terrain node's frame (its origin at the grid's corner).
  auto p = [&](int i, int j) { return Vec3{i * cs, h(i, j), j * cs}; };
  auto m = std::make_shared<Mesh>();
  m->name = "Terrain chunk";
  // A coarse face takes the mean colour of the fine faces under it, so the
  // island keeps its look from afar instead of showing one sample's jitter.
  auto fineColour = [&](int i, int j) {
    Vec3 a = p(i, j), b = p(i + 1, j), c = p(i + 1, j + 1), e = p(i, j + 1);
    Vec3 n = Cross(c - a, b - e);
    if (n.y < 0) n = -n;
    return TerrainColor(d, (a + b + c + e) * 0.25f + corner, n.Normalized());
  };
  // Averages the fine cells from (i, j) up to but not including (ni, nj): 16 of them for a full
  // face at step 4, fewer where the chunk's edge cuts it short. Callers pass a non-empty range, so
  // count is never zero.
  auto coarseColour = [&](int i, int j, int ni, int nj) {
    Color sum{0, 0, 0, 0};
    int count = 0;
    for (int y = j; y < nj; ++y)
      for (int x = i; x < ni; ++x, ++count) {
        Color c = fineColour(x, y);
        sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, 0};
      }
    return Color{sum.r / count, sum.g / count, sum.b / count, 1};
  };
  // Swapping two corners when the normal points down makes the faces wind upward whatever order
  // the caller used. Without a given colour, the triangle is coloured by its own centre and slope.
  auto tri = [&](Vec3 a, Vec3 b, Vec3 c, const Color* colour) {
    Vec3 n = Cross(b - a, c - a);
    if (n.y < 0) {
      std::swap(b, c);
      n = -n;
    }
    m->AddTriangle(a, b, c,
                   colour ? *colour : TerrainColor(d, (a + b + c) / 3.0f + corner, n.Normalized()));
  };
  int i1 = std::min(i0 + cells, last), j1 = std::min(j0 + cells, last);
  // Exactly the room it needs: the chunks stay in memory for the whole match.
  const size_t across = size_t(std::max(0, i1 - i0) + step - 1) / step;
  // Rounded up, because a cut-off last face still counts: 30 cells at step 8 need 4 faces.
  const size_t down = size_t(std::max(0, j1 - j0) + step - 1) / step;
  // The border has 2 * (across + down) segments, and each curtain is two quads, or four triangles.
  // A chunk of 32 cells at step 4 has 8 by 8 faces: 128 surface and 128 skirt triangles, so 768
  // vertices.
  const size_t skirtTris = skirt > 0 ? 4 * 2 * (across + down) : 0;
  m->vertices.reserve(3 * (2 * across * down + skirtTris));
  for (int j = j0; j < j1; j += step)
    for (int i = i0; i < i1; i += step) {
      int ni = std::min(i + step, i1), nj = std::min(j + step, j1);
      Vec3 a = p(i, j), b = p(ni, j), c = p(ni, nj), e = p(i, nj);
      Color mean;
      const Color* colour = nullptr;
      if (step > 1) {
        mean = coarseColour(i, j, ni, nj);
        colour = &mean;
      }
      // Alternate the diagonal so the facets do not all lean one way.
      if (((i + j) / step) & 1) {
        tri(a, b, c, colour);
        tri(a, c, e, colour);
      } else {
        tri(a, b, e, colour);
        tri(b, c, e, colour);
      }
    }
  if (skirt > 0) {
    // A curtain below each edge, seen from both sides, hides the slits where
    // a neighbour of another level of detail meets this one.
    auto curtain = [&](Vec3 a, Vec3 b) {
      Vec3 da = a - Vec3{0, skirt, 0}, db = b - Vec3{0, skirt, 0};
      // Coloured as level ground at the edge's midpoint; the curtain's own upright normal would
      // give it the rock colour and make the seam stand out.
      Color c = TerrainColor(d, (a + b) * 0.5f + corner, Vec3::Up());
      m->AddQuad(a, b, db, da, c);
      m->AddQuad(b, a, da, db, c);
    };
    for (int i = i0; i < i1; i += step) {
      int ni = std::min(i + step, i1);
      curtain(p(i, j0), p(ni, j0));
      curtain(p(ni, j1), p(i, j1));
    }
    for (int j = j0; j < j1; j += step) {
      int nj = std::min(j + step, j1);
      curtain(p(i0, nj), p(i0, j));
      curtain(p(i1, j), p(i1, nj));
    }
  }
  m->MarkChanged();
  return m;
}

MeshPtr MakeTerrainMesh(const IslandData& d) {
  const TerrainGrid& src = d.terrain;
  isl::Heightfield f;
  f.columns = f.rows = src.resolution;
  f.cellSize = src.cellSize();
  f.origin = {0, 0, 0};  // the terrain node stands at the grid's corner
  f.heights = src.heights;
  // Faces come in the node's frame (its origin at the grid's corner); colour
  // them by where they are in the world.
  const Vec3 corner{src.minX(), 0, src.minZ()};
  MeshPtr m =
      MakeTerrain(f, [&d, corner](Vec3 c, Vec3 n) { return TerrainColor(d, c + corner, n); });
  m->name = "Terrain";
  return m;
}

MeshPtr MakeBuildingMesh(const BuildingLayout& L, int paint, BuildingDetail detail) {
  // The unsigned cast keeps the index valid for negative paints too: 7 picks row 2 and -1 picks
  // row 0.
  const Paint& p = kPaints[unsigned(paint) % std::size(kPaints)];
  auto m = std::make_shared<Mesh>();
  m->name = BuildingKindName(L.kind);
  auto box = MakeBox(Vec3::One());
  if (detail == BuildingDetail::Shell) {
    // From far off a house reads as its walls' block under its roof.
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const BoxPiece& piece : L.pieces) {
      if (piece.kind != PieceKind::Wall) continue;
      // A rotated half extent can come out negative, so the absolute value is taken: (2, 1.5, 0.1)
      // turned 90 degrees about y becomes 0.1 by 1.5 by 2.
      Vec3 e = piece.rotation * piece.halfExtents;
      Vec3 a{std::fabs(e.x), std::fabs(e.y), std::fabs(e.z)};
      lo = Min(lo, piece.center - a);
      hi = Max(hi, piece.center + a);
    }
    // With no walls, lo and hi keep their inverted start values and the block is left out.
    if (lo.x < hi.x) AppendMesh(*m, *box, (lo + hi) * 0.5f, {}, hi - lo, p.wall);
    for (const BoxPiece& piece : L.pieces)
      if (piece.kind == PieceKind::Roof)
        AppendMesh(*m, *box, piece.center, piece.rotation, piece.halfExtents * 2, p.roof);
    m->MarkChanged();
    return m;
  }
  const bool simple = detail == BuildingDetail::Simple;
  for (const BoxPiece& piece : L.pieces) {
    // Stairs, docks and upper floors are not seen from afar.
    if (simple && (piece.kind == PieceKind::Ramp || piece.kind == PieceKind::Ledge ||
                   (piece.kind == PieceKind::Slab && piece.center.y > 0.5f)))
      continue;
    Color c = p.wall;
    switch (piece.kind) {
      case PieceKind::Slab:
        c = {0.7f, 0.68f, 0.64f};
        break;
      case PieceKind::Roof:
        c = p.roof;
        break;
      case PieceKind::Ramp:
        c = p.trim;
        break;
      case PieceKind::LowWall:
        c = {0.72f, 0.7f, 0.66f};
        break;
      case PieceKind::Ledge:
        c = {0.6f, 0.58f, 0.55f};
        break;
      case PieceKind::Wall:
        break;
    }
    AppendMesh(*m, *box, piece.center, piece.rotation, piece.halfExtents * 2, c);
  }
  // Frames round the windows so the holes read as windows from afar.
  for (const Opening& o : L.openings) {
    if (simple || o.kind != OpeningKind::Window) continue;
    // This is the horizontal direction along the wall. It can point toward a negative axis, which
    // is why the bar's size is made absolute below: facing +x, a 1.2 m window gives z = -1.4, used
    // as 1.4.
    Vec3 along = Cross(Vec3::Up(), o.outward);
    // The bar's centre lies 2 cm outside the wall face and the bar is 6 cm thick, so its back
    // sinks 1 cm into the wall and no gap shows.
    Vec3 front = o.center + o.outward * (BuildingDims::kWall * 0.5f + 0.02f);
    Vec3 sill = front + Vec3{0, o.bottom - o.center.y, 0};
    Vec3 size = along * (o.width + 0.2f) + Vec3{0, 0.08f, 0} + o.outward * 0.06f;
    Vec3 abs{std::fabs(size.x), size.y, std::fabs(size.z)};
    AppendMesh(*m, *box, sill, {}, abs, p.trim);
    AppendMesh(*m, *box, sill + Vec3{0, o.top - o.bottom, 0}, {}, abs, p.trim);
  }
  m->MarkChanged();
  return m;
}

// Null tells the caller that rocks and bushes have no mesh at this distance, so it must be
// checked.
MeshPtr PropMeshes::GetDistant(PropKind kind, int variant) {
  if (kind != PropKind::Pine && kind != PropKind::BroadTree) return nullptr;
  int v = ((variant % 4) + 4) % 4;
  MeshPtr& slot = distant[size_t(kind)][size_t(v)];
  if (!slot) slot = DistantPropMesh(kind, v);
  return slot;
}

MeshPtr PropMeshes::GetFar(PropKind kind, int variant) {
  int v = ((variant % 4) + 4) % 4;
  MeshPtr& slot = far[size_t(kind)][size_t(v)];
  if (!slot) slot = FarPropMesh(kind, v);
  return slot;
}

// The double remainder maps any variant to 0 to 3, negatives included: -1 becomes 3. The returned
// mesh is the cached one shared by all props of that look, so changing it changes them all.
MeshPtr PropMeshes::Get(PropKind kind, int variant) {
  int v = ((variant % 4) + 4) % 4;
  MeshPtr& slot = meshes[size_t(kind)][size_t(v)];
  if (slot) return slot;
  switch (kind) {
    case PropKind::Rock:
      slot = RockMesh(v);
      break;
    case PropKind::Pine:
      slot = PineMesh(v % 3);
      break;
    case PropKind::BroadTree:
      slot = BroadTreeMesh(v % 3);
      break;
    case PropKind::Bush:
      slot = BushMesh(v % 3);
      break;
  }
  return slot;
}

// Both streets share one colour and height, so their overlap at the crossing does not show.
MeshPtr MakeStreetsMesh(const Town& t) {
  auto m = std::make_shared<Mesh>();
  m->name = "Streets";
  auto box = MakeBox(Vec3::One());
  const Color asphalt{0.34f, 0.34f, 0.36f}, line{0.9f, 0.88f, 0.8f};
  float len = 2 * t.radius;
  // Raised enough to stay above the paving in the depth buffer from afar.
  AppendMesh(*m, *box, {0, 0.04f, 0}, {}, {9, 0.08f, len}, asphalt);
  AppendMesh(*m, *box, {0, 0.04f, 0}, Quat::Euler(0, 90, 0), {9, 0.08f, len}, asphalt);
  // Dashed centre lines, leaving the crossing clear.
  for (float s = 8; s + 3 < t.radius; s += 6)
    for (float sign : {-1.0f, 1.0f}) {
      // Dashes are 3 m long with 3 m gaps, and their underside rests on the asphalt's top at 0.08.
      // For a radius of 20, each arm gets dashes at 8 to 11 and 14 to 17; the next would pass the
      // edge.
      AppendMesh(*m, *box, {0, 0.085f, sign * (s + 1.5f)}, {}, {0.2f, 0.01f, 3}, line);
      AppendMesh(*m, *box, {sign * (s + 1.5f), 0.085f, 0}, {}, {3, 0.01f, 0.2f}, line);
    }
  m->MarkChanged();
  return m;
}

MeshPtr MakeZoneWallMesh() {
  MeshPtr m = MakeCylinder(1.0f, 1.0f, 64, false);
  // Lifting the base to y = 0 lets a node scale the wall's height without moving its foot.
  for (MeshVertex& v : m->vertices) v.position.y += 0.5f;
  m->MarkChanged();
  m->name = "ZoneWall";
  return m;
}

}  // namespace isl::content
