// The zone's five events. Each delivers the zone's one Timer to its
// listeners in the order they were attached. A listener bound to a scene
// object is skipped once that object is destroyed, and follows the clone when
// the zone is instantiated with its listeners' objects.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Ref.hpp"
#include "zone/Timer.hpp"

namespace isl {

class TimerEvent {
 public:
  using Callback = std::function<void(const Timer&)>;

  /// A listener not tied to any scene object.
  void AddListener(Callback fn) { listeners_.push_back({Ref<Object>(), false, {}, std::move(fn)}); }
  /// A listener calling `method` on `target` while the target lives.
  template <class T>
  void AddListener(T& target, void (T::*method)(const Timer&)) {
    listeners_.push_back({Ref<Object>(static_cast<Object*>(&target)),
                          true,
                          [method](Object& o, const Timer& t) { (static_cast<T&>(o).*method)(t); },
                          {}});
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  /// Calls every listener in order. A listener that throws is logged and the
  /// rest still run.
  void Invoke(const Timer& timer, const char* eventName = "event") const;

 private:
  struct Listener {
    Ref<Object> target;
    bool bound = false;
    std::function<void(Object&, const Timer&)> call;  // bound listeners
    Callback fn;                                      // free listeners
  };
  std::vector<Listener> listeners_;
};

/// An event the scene did not set is empty; the zone creates it on its first frame.
struct ZoneEvents {
  /// Every frame of a shrink phase, after the circle has been updated.
  std::optional<TimerEvent> AreaIsShrinking;
  /// Every frame of a wait phase.
  std::optional<TimerEvent> WaitingForShrinking;
  /// Once at the start of a shrink phase.
  std::optional<TimerEvent> AreaStartShrinking;
  /// Once at the start of a wait phase, after the next circle has been set.
  std::optional<TimerEvent> StartWaitingForShrinking;
  /// Once, when the shrink to the last circle has finished.
  std::optional<TimerEvent> EndOfLastStep;
};

}  // namespace isl
