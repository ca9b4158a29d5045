/*
 * Builds sprites that span a whole texture and finds a graphic's rectangle.
 */
#include "platform/ui/Graphic.hpp"

#include "platform/scene/SceneNode.hpp"
#include "platform/ui/RectTransform.hpp"

namespace isl {

SpritePtr MakeSprite(TexturePtr tex, std::string name) {
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(tex);
  s->name = std::move(name);
  return s;
}

// Looked up on each call; callers must handle null.
RectTransform* Graphic::rectTransform() const {
  return node().GetComponent<RectTransform>();
}

}  // namespace isl
