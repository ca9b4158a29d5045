/*
 * Draws each shape once, on first request, by turning a signed distance function into pixel alpha,
 * and keeps the sprite for later calls.
 */
#include "platform/ui/UiSprites.hpp"

#include <cmath>
#include <functional>

namespace isl {

namespace {
// Coverage from a signed distance (negative inside), one pixel of smoothing.
float Coverage(float d) {
  // An edge through the pixel's centre gives 0.5; half a pixel inside gives 1, half a pixel
  // outside 0.
  return Clamp01(0.5f - d);
}

SpritePtr Make(int size, const char* name, float border,
               const std::function<float(float, float)>& distance) {
  auto tex = std::make_shared<Texture>(size, size);
  tex->name = name;
  auto& px = tex->pixels();
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float a = Coverage(distance(x + 0.5f, y + 0.5f));
      uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
      // White with the shape in alpha alone, so a graphic's colour can tint it.
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(std::lround(a * 255));
    }
  tex->MarkChanged();
  auto s = std::make_shared<Sprite>();
  s->texture = tex;
  s->name = name;
  s->border = border;
  return s;
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  float dx = bx - ax, dy = by - ay;
  // Clamping to the ends gives the stroke round caps. The two ends must differ, or this divides by
  // zero.
  float t = Clamp01(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy));
  float qx = ax + dx * t - px, qy = ay + dy * t - py;
  return std::sqrt(qx * qx + qy * qy);
}
}  // namespace

const SpritePtr& UiSprites::Disc() {
  if (!disc_)
    disc_ =
        Make(128, "ui-disc", 0, [](float x, float y) { return std::hypot(x - 64, y - 64) - 63; });
  return disc_;
}

const SpritePtr& UiSprites::Ring() {
  // A band 4 pixels to either side of radius 59, so from 55 to 63.
  if (!ring_)
    ring_ = Make(128, "ui-ring", 0,
                 [](float x, float y) { return std::fabs(std::hypot(x - 64, y - 64) - 59) - 4; });
  return ring_;
}

const SpritePtr& UiSprites::RoundedRect() {
  if (!rounded_)
    rounded_ = Make(64, "ui-rounded", 16, [](float x, float y) {
      // Corner arcs are centred 16 pixels from the middle, so the rounding stays within the 16
      // pixel border and the sliced middle is straight.
      float qx = std::max(std::fabs(x - 32) - 16, 0.0f),
            qy = std::max(std::fabs(y - 32) - 16, 0.0f);
      return std::hypot(qx, qy) - 15.5f;
    });
  return rounded_;
}

const SpritePtr& UiSprites::CheckMark() {
  if (!check_)
    check_ = Make(64, "ui-check", 0, [](float x, float y) {
      float a = SegmentDistance(x, y, 12, 34, 26, 18);
      float b = SegmentDistance(x, y, 26, 18, 52, 48);
      // The nearer of two strokes joins them; 5 is half their thickness.
      return std::min(a, b) - 5;
    });
  return check_;
}

}  // namespace isl
