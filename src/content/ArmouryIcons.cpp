/*
 * Draws small images pixel by pixel into textures, without a camera or renderer. A model's picture
 * comes from two passes over its pieces: the first finds the common bounds, the second fills each
 * piece's projected rectangle at one shared scale. The crosshair is drawn straight from its size
 * and spread. Both routes start from a cleared texture and write through the same bounds-checked
 * pixel helper.
 */
#include "content/ArmouryIcons.hpp"

#include <algorithm>
#include <cmath>

#include "content/ModelParts.hpp"

namespace isl::content {

namespace {

// Pixels outside the texture are dropped, so callers may draw over the edge. A pixel is four
// bytes, row by row: in a 160-wide texture (2, 1) starts at byte (160 + 2) * 4 = 648. Colours are
// clamped before the cast, which could not hold values outside 0 to 255. The new colour replaces
// the old one; nothing is blended.
void Plot(Texture& t, int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= t.width() || y >= t.height()) return;
  uint8_t* p = &t.pixels()[(static_cast<size_t>(y) * t.width() + x) * 4];
  p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255);
  p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255);
  p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255);
  p[3] = static_cast<uint8_t>(std::clamp(c.a, 0.0f, 1.0f) * 255);
}

/// Projects each piece's bounds onto two axes (a: across, b: up) and fills them.
SpritePtr Silhouette(const ModelData& m, int w, int h, Color tint, bool side, bool backdrop) {
  auto tex = std::make_shared<Texture>(w, h);
  std::fill(tex->pixels().begin(), tex->pixels().end(), 0);
  int drawW = w;
  if (backdrop) {
    // A list entry: a dark plate with the picture on its left half.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
        Plot(*tex, x, y, edge ? Color{1, 1, 1, 0.35f} : Color{0.08f, 0.1f, 0.14f, 0.88f});
      }
    // From here on the fit uses only the left half; the height is unchanged.
    drawW = w / 2;
  }
  Vec3 lo, hi;
  bool any = false;
  for (const ShapePiece& p : m.pieces) {
    Vec3 a, b;
    PieceBounds(p, a, b);
    // The first piece sets the bounds outright. Starting from zero instead would stretch them to
    // the origin for a model that lies away from it.
    lo = any ? Vec3{std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)} : a;
    hi = any ? Vec3{std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)} : b;
    any = true;
  }
  // A model without pieces still gives a valid sprite: blank, or just the plate.
  if (any) {
    float spanA = side ? hi.z - lo.z : hi.x - lo.x, spanB = hi.y - lo.y;
    const float margin = 4;
    // The tighter direction decides, so proportions hold. A model 0.8 long and 0.25 high in 160 x
    // 64 gets min(152 / 0.8, 56 / 0.25) = 190 pixels a unit. The small floor prevents a division
    // by zero for a flat model.
    float scale = std::min((drawW - 2 * margin) / std::max(spanA, 1e-4f),
                           (h - 2 * margin) / std::max(spanB, 1e-4f));
    float offA = (drawW - spanA * scale) * 0.5f, offB = (h - spanB * scale) * 0.5f;
    for (const ShapePiece& p : m.pieces) {
      Vec3 a, b;
      PieceBounds(p, a, b);
      float a0 = side ? a.z - lo.z : a.x - lo.x, a1 = side ? b.z - lo.z : b.x - lo.x;
      int x0 = static_cast<int>(offA + a0 * scale), x1 = static_cast<int>(offA + a1 * scale);
      int y0 = static_cast<int>(offB + (a.y - lo.y) * scale);
      int y1 = static_cast<int>(offB + (b.y - lo.y) * scale);
      // Shade by the piece's own colour so parts read apart.
      Color c{tint.r * (0.55f + 0.45f * p.color.r), tint.g * (0.55f + 0.45f * p.color.g),
              tint.b * (0.55f + 0.45f * p.color.b), tint.a};
      // Both ends are included, so even a very thin piece leaves a line of one pixel. Pieces are
      // not sorted by depth: where they overlap, the later one in the list shows.
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) Plot(*tex, x, y, c);
    }
  }
  tex->name = m.name + " icon";
  tex->MarkChanged();
  return MakeSprite(tex, tex->name);
}

}  // namespace

SpritePtr SideViewSprite(const ModelData& model, int w, int h, Color tint, bool backdrop) {
  return Silhouette(model, w, h, tint, true, backdrop);
}

SpritePtr FrontViewSprite(const ModelData& model, int w, int h, Color tint, bool backdrop) {
  return Silhouette(model, w, h, tint, false, backdrop);
}

TexturePtr ArmedCrosshair(int size, float spread) {
  auto tex = std::make_shared<Texture>(size, size);
  std::fill(tex->pixels().begin(), tex->pixels().end(), 0);
  const int c = size / 2;
  const Color white{1, 1, 1, 0.95f}, shade{0, 0, 0, 0.6f};
  // At size 64 without spread the gap is 7 and the length 10, so a tick covers pixels 7 to 16 from
  // the centre; a spread of 6 moves its start to 13.
  const int gap = static_cast<int>(size * 0.12f + spread), len = std::max(3, size / 6);
  auto tick = [&](int dx, int dy) {
    for (int i = gap; i < gap + len; ++i)
      for (int t = -1; t <= 1; ++t) {
        // The offset t runs across the tick's direction, giving a white line with a dark one on
        // either side that keeps it visible on bright ground.
        int x = c + dx * i + (dx == 0 ? t : 0), y = c + dy * i + (dy == 0 ? t : 0);
        Plot(*tex, x, y, t == 0 ? white : shade);
      }
  };
  tick(1, 0);
  tick(-1, 0);
  tick(0, 1);
  tick(0, -1);
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x) Plot(*tex, c + x, c + y, x == 0 && y == 0 ? white : shade);
  tex->name = spread > 0 ? "crosshair-shot" : "crosshair-armed";
  tex->MarkChanged();
  return tex;
}

}  // namespace isl::content
