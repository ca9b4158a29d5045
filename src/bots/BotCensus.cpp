/*
 * Walks the bots below the node afresh on each call, inactive ones included, and keeps no tally in
 * between.
 */
#include "bots/BotCensus.hpp"

#include "bots/AIController.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

BotCounts BotCensus::Count() const {
  BotCounts c;
  for (const AIController* bot : node().GetComponentsInChildren<AIController>(true)) {
    if (bot->dancing()) ++c.dancing;
    if (bot->HEALTH < 0) continue;
    ++c.alive;
    // Dance() disables its controller, so a living dancer counts as alive and dancing but is
    // neither awake nor engaged.
    if (!bot->isActiveAndEnabled()) continue;
    if (bot->enableEnemy()) ++c.awake;
    if (bot->enableEnemy() && bot->engaging()) ++c.engaged;
  }
  return c;
}

void BotCensus::WriteTrace(nlohmann::json& line) const {
  BotCounts c = Count();
  line["bots"] = {
      {"alive", c.alive}, {"awake", c.awake}, {"engaged", c.engaged}, {"dancing", c.dancing}};
}

}  // namespace isl
