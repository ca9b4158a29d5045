// Sprites and the base of everything the UI draws. A graphic is a pointer
// target unless told otherwise; its colour is multiplied by the tint its
// widget sets (pressed, disabled) and by the alpha of the canvas groups above.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Color.hpp"
#include "platform/core/Math.hpp"
#include "platform/render/Texture.hpp"
#include "platform/scene/Component.hpp"

namespace isl {

class RectTransform;
class UiDrawContext;

/// A region of a texture.
struct Sprite {
  TexturePtr texture;
  Vec2 uvMin{0, 0}, uvMax{1, 1};
  std::string name;
  /// Texture pixels kept unstretched at each edge when drawn sliced.
  float border = 0;
};
using SpritePtr = std::shared_ptr<const Sprite>;
SpritePtr MakeSprite(TexturePtr tex, std::string name = {});

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  /// Set by the widget driving this graphic (pressed, disabled states).
  Color tint = Color::White();

  RectTransform* rectTransform() const;
  /// Appends this graphic's quads (the node's layout is current).
  virtual void Draw(UiDrawContext& ctx) = 0;
};

}  // namespace isl
