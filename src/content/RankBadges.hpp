// The lobby's rank badges: one procedural shield per rank, in five metal
// tiers (bronze, silver, gold, platinum, diamond) of three chevrons each.
#pragma once

#include <vector>

#include "platform/ui/Graphic.hpp"

namespace isl {
class Application;
namespace content {

constexpr int kRankBadgeCount = 15;

/// Badge sprites, index = rank; made once per application.
const std::vector<SpritePtr>& RankBadges(Application& app);

}  // namespace content
}  // namespace isl
