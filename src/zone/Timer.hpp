// The zone's countdown, handed to every zone event. Both times are the game
// clock (scaled seconds since the game started); seconds left in the current
// phase = EndTime - CurrentTime.
#pragma once

namespace isl {

class Timer {
 public:
  Timer() = default;
  Timer(float curTime, float endTime) : CurrentTime(curTime), EndTime(endTime) {}

  /// The game clock at the last update.
  float CurrentTime = 0;
  /// The game clock at which the current phase ends.
  float EndTime = 0;
};

}  // namespace isl
