// Images the weapons and loot show on the HUD and in the pick-up list, drawn
// from their model data (a side view), and the armed crosshairs.
#pragma once

#include "platform/render/Texture.hpp"
#include "platform/ui/Graphic.hpp"

namespace isl::content {

struct ModelData;

/// The model seen from its right side (z to the right, y up), filled in
/// `tint` over transparency, fitted into w x h pixels with a margin.
/// With `backdrop` (pick-up list entries): on a dark plate, in its left half.
SpritePtr SideViewSprite(const ModelData& model, int w, int h, Color tint, bool backdrop = false);
/// The model seen from the front (x to the right, y up): for round loot.
SpritePtr FrontViewSprite(const ModelData& model, int w, int h, Color tint, bool backdrop = false);
/// Crosshair while armed: four ticks around a centre dot; `spread` pushes the
/// ticks out (the crosshair right after a shot is wider).
TexturePtr ArmedCrosshair(int size, float spread);

}  // namespace isl::content
