// Event<Args...>: the one list of listeners that UI widgets, the zone and
// the ads raise. A listener may be bound to a scene object's life: it is
// skipped (and later dropped) once that object is destroyed, and when
// Instantiate copies the event together with the object, the copy calls the
// object's copy. A listener that throws is logged and the others still run.
//
//   button.onClick.AddListener(zoom, &FullMapZoom::ZoomIn);          // method
//   slider.onValueChanged.AddListener(demo, [](UiDemo& d, float v) { ... });
//   ad.OnAdFullScreenContentClosed.AddListener([] { ... });          // unbound
//
// An unbound listener must capture nothing that can die before the event;
// capture a Ref<T> rather than a raw pointer when in doubt.
#pragma once

#include <concepts>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;

  Event() = default;
  /// `label` starts the log line of a listener that throws ("<label> failed: ...").
  explicit Event(std::string label) : label_(std::move(label)) {}

  /// A listener bound to no object.
  void AddListener(Fn fn) {
    Compact();
    listeners_.push_back({Ref<Object>(), false, {}, std::move(fn)});
  }
  /// Calls `method` on `target` while the target lives.
  template <class T>
  requires std::derived_from<T, Object>
  void AddListener(T& target, void (T::*method)(Args...)) {
    AddBound(target, [method](Object& o, Args... a) { (static_cast<T&>(o).*method)(a...); });
  }
  /// Calls `fn(target, args...)` while the target lives.
  template <class T, class F>
  requires std::derived_from<T, Object> && std::invocable<F&, T&, Args...>
  void AddListener(T& target, F fn) {
    AddBound(target, [fn = std::move(fn)](Object& o, Args... a) mutable {
      std::invoke(fn, static_cast<T&>(o), a...);
    });
  }
  /// Removes the listeners bound to `target`.
  void RemoveListeners(const Object& target) {
    std::erase_if(listeners_,
                  [&](const Listener& l) { return l.bound && l.target.raw() == &target; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  /// Listeners attached (those of destroyed objects until the next AddListener drops them).
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  /// Listeners still to be called: unbound ones and those whose object lives.
  int liveListenerCount() const {
    int n = 0;
    for (auto& l : listeners_) n += Live(l) ? 1 : 0;
    return n;
  }

  /// Calls every listener in the order they were added, listeners added
  /// meanwhile included.
  void Invoke(Args... args) const {
    // By index, each listener copied: a listener may add or remove listeners.
    for (size_t i = 0; i < listeners_.size(); ++i) {
      const Listener l = listeners_[i];
      try {
        if (l.bound) {
          if (Object* o = l.target.get()) l.call(*o, args...);
        } else if (l.fn) {
          l.fn(args...);
        }
      } catch (const std::exception& e) {
        Log::Error(label_ + " failed: " + e.what());
      } catch (...) {
        Log::Error(label_ + " failed");
      }
    }
  }
  void set_label(std::string label) { label_ = std::move(label); }

  /// For a component's RemapRefs: bound listeners follow their objects' clones.
  void RemapRefs(const CloneMap& m) {
    for (auto& l : listeners_) m.Remap(l.target);
  }

 private:
  struct Listener {
    Ref<Object> target;
    bool bound = false;
    std::function<void(Object&, Args...)> call;  // bound listeners
    Fn fn;                                       // unbound listeners
  };
  static bool Live(const Listener& l) { return !l.bound || l.target; }
  template <class G>
  void AddBound(Object& target, G&& call) {
    Compact();
    listeners_.push_back({Ref<Object>(&target), true, std::forward<G>(call), {}});
  }
  /// Drops the listeners whose objects are gone, so the list does not grow.
  void Compact() {
    std::erase_if(listeners_, [](const Listener& l) { return !Live(l); });
  }

  std::vector<Listener> listeners_;
  std::string label_ = "event listener";
};

}  // namespace isl
