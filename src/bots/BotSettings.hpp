// How many bots a match holds: 49 by default (fifty fighters with the
// player), 0 to 99, set by `--bots N` and kept as a service of the
// application so the match scene reads it when it is built.
#pragma once

#include <string>

namespace isl {

class Application;

struct BotSettings {
  static constexpr int kDefaultCount = 49;
  static constexpr int kMaxCount = 99;
  int count = kDefaultCount;
};

/// The application's bot count (the default when none was set).
int BotCount(const Application& app);
/// Sets it; false (and nothing changes) outside 0 to 99.
bool SetBotCount(Application& app, int count);

}  // namespace isl
