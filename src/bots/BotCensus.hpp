// Counts the bots under its node for the state trace: how many are alive,
// awake (the player within 70 units), engaged (seeing the player) and
// dancing.
#pragma once

#include "platform/app/TraceSource.hpp"
#include "platform/scene/Component.hpp"

namespace isl {

struct BotCounts {
  int alive = 0;
  int awake = 0;
  int engaged = 0;
  int dancing = 0;
};

class BotCensus : public Component, public TraceSource {
 public:
  ISL_CLONEABLE(BotCensus)
  BotCounts Count() const;
  /// Adds "bots": {"alive", "awake", "engaged", "dancing"}.
  void WriteTrace(nlohmann::json& line) const override;
};

}  // namespace isl
