// Procedural sprites the widgets share: a filled disc, a ring, a rounded
// rectangle (drawn sliced), a check mark. Made once per UI system.
#pragma once

#include "platform/ui/Graphic.hpp"

namespace isl {

class UiSprites {
 public:
  const SpritePtr& Disc();
  const SpritePtr& Ring();
  /// Border 16 pixels: draw it as Image::Type::Sliced.
  const SpritePtr& RoundedRect();
  const SpritePtr& CheckMark();

 private:
  SpritePtr disc_, ring_, rounded_, check_;
};

}  // namespace isl
