#include "content/RankBadges.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/app/Application.hpp"

namespace isl::content {

namespace {

constexpr int kSize = 128;

/// Signed distance to a shield: a rounded top and a pointed bottom (pixels, y up).
float ShieldDistance(float x, float y) {
  float cx = kSize * 0.5f;
  float dx = std::fabs(x - cx);
  float top = kSize * 0.92f, waist = kSize * 0.45f, tip = kSize * 0.06f;
  float halfW = kSize * 0.40f;
  if (y >= waist) {
    // A box with rounded upper corners.
    float r = kSize * 0.12f;
    float qx = dx - (halfW - r), qy = y - (top - r);
    if (qx > 0 && qy > 0) return std::sqrt(qx * qx + qy * qy) - r;
    return std::max(dx - halfW, y - top);
  }
  // Below the waist the sides run in straight to the tip.
  float t = (y - tip) / (waist - tip);
  if (t < 0) return std::hypot(dx, y - tip);
  return dx - halfW * std::sqrt(std::clamp(t, 0.0f, 1.0f));
}

/// Distance to a chevron (a wide V pointing up) centred at height cy.
float ChevronDistance(float x, float y, float cy) {
  float cx = kSize * 0.5f;
  float dx = std::fabs(x - cx);
  if (dx > kSize * 0.26f) return 1e3f;
  float line = cy - dx * 0.55f;
  return std::fabs(y - line) - kSize * 0.045f;
}

SpritePtr MakeBadge(int rank) {
  static const Color tiers[][2] = {
      {Color::FromBytes(150, 95, 55), Color::FromBytes(230, 170, 120)},    // bronze
      {Color::FromBytes(130, 140, 150), Color::FromBytes(235, 240, 245)},  // silver
      {Color::FromBytes(190, 140, 20), Color::FromBytes(255, 225, 110)},   // gold
      {Color::FromBytes(40, 150, 150), Color::FromBytes(170, 245, 235)},   // platinum
      {Color::FromBytes(70, 90, 210), Color::FromBytes(185, 205, 255)},    // diamond
  };
  const Color& dark = tiers[std::min(rank / 3, 4)][0];
  const Color& light = tiers[std::min(rank / 3, 4)][1];
  int chevrons = rank % 3 + 1;
  auto tex = std::make_shared<Texture>(kSize, kSize);
  tex->name = "RankBadge" + std::to_string(rank);
  auto& px = tex->pixels();
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      float fx = x + 0.5f, fy = y + 0.5f;
      float d = ShieldDistance(fx, fy);
      float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
      // A light rim, a darker face, the chevrons in the rim colour.
      float rim = std::clamp(0.5f - (std::fabs(d + 5) - 4), 0.0f, 1.0f);
      float shade = 0.8f + 0.2f * fy / kSize;
      Color c = dark * shade;
      for (int k = 0; k < chevrons; ++k) {
        float cy = kSize * (0.62f - 0.16f * k);
        float ch = std::clamp(0.5f - ChevronDistance(fx, fy, cy), 0.0f, 1.0f);
        c = LerpColor(c, light, ch);
      }
      c = LerpColor(c, light, rim);
      uint8_t* p = &px[(static_cast<size_t>(y) * kSize + x) * 4];
      p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255);
      p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255);
      p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255);
      p[3] = static_cast<uint8_t>(std::lround(cover * 255));
    }
  tex->MarkChanged();
  return MakeSprite(tex, tex->name);
}

}  // namespace

namespace {
/// Made once per application, like the figure meshes.
struct RankBadgeSet {
  std::vector<SpritePtr> badges;
};
}  // namespace

const std::vector<SpritePtr>& RankBadges(Application& app) {
  if (auto* set = app.GetService<RankBadgeSet>()) return set->badges;
  auto set = std::make_shared<RankBadgeSet>();
  for (int r = 0; r < kRankBadgeCount; ++r) set->badges.push_back(MakeBadge(r));
  app.SetService(set);
  return set->badges;
}

}  // namespace isl::content
