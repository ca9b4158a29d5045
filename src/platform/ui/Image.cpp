/*
 * Turns an image's settings into textured quads for the draw context. Draw starts from the full
 * rectangle and the sprite's texture region, may shrink the rectangle to keep the aspect ratio,
 * then emits nine pieces, a cut-down quad or the whole one. The aspect step comes first, so
 * slicing and filling work on the shrunken box.
 */
#include "platform/ui/Image.hpp"

#include <algorithm>

#include "platform/ui/UiDrawContext.hpp"

namespace isl {

void Image::Draw(UiDrawContext& ctx) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  LocalRect box = rt->rect();
  Vec2 uv0{0, 0}, uv1{1, 1};
  TexturePtr tex;
  if (sprite) {
    uv0 = sprite->uvMin;
    uv1 = sprite->uvMax;
    tex = sprite->texture;
    if (preserveAspect && tex && box.width > 0 && box.height > 0) {
      float aspect = (uv1.x - uv0.x) * tex->width() / ((uv1.y - uv0.y) * tex->height());
      // A 200x100 sprite in a 100x100 box has aspect 2 against 1, so the height becomes 50 and y
      // moves up by 25.
      if (box.width / box.height > aspect) {
        float w = box.height * aspect;
        box.x += (box.width - w) * 0.5f;
        box.width = w;
      } else {
        float h = box.width / aspect;
        box.y += (box.height - h) * 0.5f;
        box.height = h;
      }
    }
  }
  if (type == Type::Sliced && sprite && tex && sprite->border > 0) {
    // Nine pieces: the corners keep their size, the edges and centre stretch.
    float bu =
        sprite->border / tex->width() * (uv1.x - uv0.x) / (sprite->uvMax.x - sprite->uvMin.x);
    float bv =
        sprite->border / tex->height() * (uv1.y - uv0.y) / (sprite->uvMax.y - sprite->uvMin.y);
    // Capped at half the box so opposite corners cannot overlap: a 20 wide box with a border of 16
    // gets 10, and the empty middle column is skipped below.
    float b = std::min({sprite->border * borderScale, box.width * 0.5f, box.height * 0.5f});
    float xs[4] = {box.x, box.x + b, box.x + box.width - b, box.x + box.width};
    float ys[4] = {box.y, box.y + b, box.y + box.height - b, box.y + box.height};
    float us[4] = {uv0.x, uv0.x + bu, uv1.x - bu, uv1.x};
    float vs[4] = {uv0.y, uv0.y + bv, uv1.y - bv, uv1.y};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        LocalRect piece{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
        if (piece.width <= 0 || piece.height <= 0) continue;
        ctx.AddQuad(*rt, piece, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, color * tint, tex);
      }
    return;
  }
  if (type == Type::Filled) {
    float f = Clamp01(fillAmount);
    if (f <= 0) return;
    if (fillMethod == FillMethod::Horizontal) {
      // Box and texture region are cut by the same share, so the picture is revealed, not
      // squeezed: 0.25 of a 200 wide box draws 50 units with a quarter of the u range.
      float w = box.width * f, du = (uv1.x - uv0.x) * f;
      if (fillOrigin == 1) {
        box.x += box.width - w;
        uv0.x = uv1.x - du;
      } else {
        uv1.x = uv0.x + du;
      }
      box.width = w;
    } else {
      float h = box.height * f, dv = (uv1.y - uv0.y) * f;
      if (fillOrigin == 1) {
        box.y += box.height - h;
        uv0.y = uv1.y - dv;
      } else {
        uv1.y = uv0.y + dv;
      }
      box.height = h;
    }
  }
  ctx.AddQuad(*rt, box, uv0, uv1, color * tint, tex);
}

}  // namespace isl
