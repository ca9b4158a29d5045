// What code that waits on the frame reads of whoever runs it: the game's
// Time and whether the end-of-frame routines are being run. The Application
// provides it; scenes, routines and delayed calls see only this.
#pragma once

#include "platform/time/Time.hpp"

namespace isl {

class Clock {
 public:
  virtual const Time& time() const = 0;
  /// True while the routines waiting for the end of the frame run, so a wait
  /// begun there ends at the next frame's end, not this one's.
  virtual bool inEndOfFrame() const = 0;

 protected:
  ~Clock() = default;
};

}  // namespace isl
