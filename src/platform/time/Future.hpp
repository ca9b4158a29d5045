// Future<T>: the result of an asynchronous service call. Completed on the
// game thread by the service; a TimedRoutine can co_await it and resumes in
// a later frame, and callbacks can be attached instead.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/time/TimedRoutine.hpp"

namespace isl {

template <class T>
struct FutureState {
  std::optional<T> value;
  std::vector<std::function<void(const T&)>> callbacks;
};

template <class T>
class Future {
 public:
  Future() : s_(std::make_shared<FutureState<T>>()) {}
  bool ready() const { return s_->value.has_value(); }
  const T& get() const { return *s_->value; }
  /// Called with the value once it is set (at once if it already is).
  void OnReady(std::function<void(const T&)> fn) const {
    if (ready()) fn(*s_->value);
    else s_->callbacks.push_back(std::move(fn));
  }
  /// Completes the future; later calls are ignored.
  void Set(T v) const {
    if (ready()) return;
    s_->value = std::move(v);
    auto cbs = std::move(s_->callbacks);
    for (auto& cb : cbs) cb(*s_->value);
  }

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<TimedRoutine::promise_type> h) const {
    auto s = s_;
    detail::BeginWait(*h.promise().root, h, WaitKind::Condition, 0,
                      [s] { return s->value.has_value(); });
  }
  T await_resume() const { return *s_->value; }

 private:
  std::shared_ptr<FutureState<T>> s_;
};

/// A result with no value beyond success or failure and a message.
struct Status {
  bool ok = true;
  std::string message;
  static Status Ok() { return {}; }
  static Status Fail(std::string m) { return {false, std::move(m)}; }
};

}  // namespace isl
