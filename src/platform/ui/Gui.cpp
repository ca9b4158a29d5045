/*
 * Forwards drawing calls to the application's Overlay2D, which also supplies the screen size used
 * for centring.
 */
#include "platform/ui/Gui.hpp"

#include "platform/app/Application.hpp"

namespace isl::Gui {

int ScreenWidth(Application& app) {
  return app.System<Overlay2D>().screenWidth();
}
int ScreenHeight(Application& app) {
  return app.System<Overlay2D>().screenHeight();
}

// A null texture draws nothing rather than a plain tinted rectangle.
void DrawTexture(Application& app, ScreenRect rect, const TexturePtr& texture, Color tint) {
  if (!texture) return;
  app.System<Overlay2D>().AddRect(rect, tint, texture);
}

void DrawRect(Application& app, ScreenRect rect, Color color) {
  app.System<Overlay2D>().AddRect(rect, color);
}

ScreenRect CenteredRect(Application& app, const Texture& texture, float scale) {
  float w = texture.width() * scale, h = texture.height() * scale;
  // Integer division drops the odd pixel: a 1281 wide screen centres at 640, so a 64 wide texture
  // starts at 608.
  float cx = static_cast<float>(ScreenWidth(app) / 2),
        cy = static_cast<float>(ScreenHeight(app) / 2);
  return {cx - w * 0.5f, cy - h * 0.5f, w, h};
}

}  // namespace isl::Gui
