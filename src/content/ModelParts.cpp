/*
 * Computes boxes around model pieces by turning each piece's eight box corners into the bone's
 * frame and merging the results.
 */
#include "content/ModelParts.hpp"

namespace isl::content {

void PieceBounds(const ShapePiece& p, Vec3& outMin, Vec3& outMax) {
  Vec3 h = p.size * 0.5f;
  outMin = Vec3{1e30f, 1e30f, 1e30f};
  outMax = -outMin;
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i pick the signs of x, y and z: i = 5 gives (+x, -y, +z).
    Vec3 c{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    Vec3 w = p.offset + p.rotation * c;
    outMin = Min(outMin, w);
    outMax = Max(outMax, w);
  }
}

// Without a match the outputs stay untouched, so check the result first.
bool ModelBounds(const ModelData& m, const std::string& bone, Vec3& outMin, Vec3& outMax) {
  bool any = false;
  for (const ShapePiece& p : m.pieces) {
    if (p.bone != bone) continue;
    Vec3 lo, hi;
    PieceBounds(p, lo, hi);
    outMin = any ? Min(outMin, lo) : lo;
    outMax = any ? Max(outMax, hi) : hi;
    any = true;
  }
  return any;
}

}  // namespace isl::content
