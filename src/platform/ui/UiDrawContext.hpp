// What a graphic needs to draw itself: the overlay list, the fonts, the alpha
// and clip rectangle inherited from its canvas groups and masks.
#pragma once

#include "platform/render/Overlay2D.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/TextLayout.hpp"

namespace isl {

class UiDrawContext {
 public:
  UiDrawContext(Overlay2D& overlay, FontSet fonts) : overlay_(overlay), fonts_(fonts) {}
  const FontSet& fonts() const { return fonts_; }
  float alpha = 1;
  bool clip = false;
  ScreenRect clipRect;
  double time = 0;  // unscaled seconds, for blinking carets

  /// A quad over `box` in the node's own space.
  void AddQuad(const RectTransform& rt, const LocalRect& box, Vec2 uv0, Vec2 uv1, Color color,
               const TexturePtr& texture) {
    OverlayQuad q;
    const Affine2& m = rt.localToScreen();
    q.corners[0] = m * Vec2{box.x, box.y};
    q.corners[1] = m * Vec2{box.x + box.width, box.y};
    q.corners[2] = m * Vec2{box.x + box.width, box.y + box.height};
    q.corners[3] = m * Vec2{box.x, box.y + box.height};
    q.uv0 = uv0;
    q.uv1 = uv1;
    q.color = color;
    q.color.a *= alpha;
    q.texture = texture;
    q.clip = clip;
    q.clipRect = clipRect;
    if (q.color.a > 0) overlay_.Add(q);
  }

 private:
  Overlay2D& overlay_;
  FontSet fonts_;
};

}  // namespace isl
