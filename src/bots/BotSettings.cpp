/*
 * Stores the bot count as an application service and falls back to the default while none is
 * registered.
 */
#include "bots/BotSettings.hpp"

#include <memory>

#include "platform/app/Application.hpp"

namespace isl {

int BotCount(const Application& app) {
  const BotSettings* s = app.GetService<BotSettings>();
  return s ? s->count : BotSettings::kDefaultCount;
}

bool SetBotCount(Application& app, int count) {
  if (count < 0 || count > BotSettings::kMaxCount) return false;
  // A rejected count returns before this, leaving the registered settings alone.
  auto s = std::make_shared<BotSettings>();
  s->count = count;
  app.SetService(s);
  return true;
}

}  // namespace isl
