/*
 * Hands the timer to each listener in turn and logs what a listener throws, so one failure does
 * not keep the later ones from running.
 */
#include "zone/ZoneEvents.hpp"

#include <exception>

#include "platform/core/Log.hpp"

namespace isl {

void TimerEvent::Invoke(const Timer& timer, const char* eventName) const {
  // By index: a listener may attach further listeners while we run.
  for (size_t i = 0; i < listeners_.size(); ++i) {
    const Listener& l = listeners_[i];
    try {
      // A bound listener whose target is gone is skipped silently.
      if (l.bound) {
        if (Object* o = l.target.get()) l.call(*o, timer);
      } else if (l.fn) {
        l.fn(timer);
      }
    } catch (const std::exception& e) {
      Log::Error(std::string("[Zone] A listener of ") + eventName + " failed: " + e.what());
    } catch (...) {
      Log::Error(std::string("[Zone] A listener of ") + eventName + " failed");
    }
  }
}

}  // namespace isl
