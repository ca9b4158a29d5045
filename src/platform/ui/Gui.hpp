// Immediate drawing for behaviours' OnGUI: textures and plain rectangles at
// screen rectangles (pixels, origin bottom left), drawn over the widgets.
// Call only from OnGUI (the frame is being drawn then).
#pragma once

#include "platform/core/Color.hpp"
#include "platform/render/Overlay2D.hpp"

namespace isl {

class Application;

namespace Gui {
int ScreenWidth(Application& app);
int ScreenHeight(Application& app);
void DrawTexture(Application& app, ScreenRect rect, const TexturePtr& texture,
                 Color tint = Color::White());
void DrawRect(Application& app, ScreenRect rect, Color color);
/// The rectangle of a texture of its size times `scale`, centred on the screen
/// (integer halves of the screen size, as crosshairs are placed).
ScreenRect CenteredRect(Application& app, const Texture& texture, float scale);
}  // namespace Gui

}  // namespace isl
