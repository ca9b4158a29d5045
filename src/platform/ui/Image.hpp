// An image: a sprite (or a plain colour without one), tinted, optionally
// filled part way (health bars, loading bars) horizontally or vertically.
#pragma once

#include "platform/ui/Graphic.hpp"

namespace isl {

class Image : public Graphic {
 public:
  ISL_CLONEABLE(Image)
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical };

  SpritePtr sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  /// Fills from left/bottom when 0, from right/top when 1.
  int fillOrigin = 0;
  float fillAmount = 1;
  /// Keeps the sprite's aspect ratio inside the rectangle.
  bool preserveAspect = false;
  /// Canvas units per sprite pixel of a sliced sprite's border.
  float borderScale = 1;

  void Draw(UiDrawContext& ctx) override;
};

}  // namespace isl
