// Future<T>: the result of an asynchronous service call. Completed on the
// game thread by the service, with a value or with a failure; a TimedRoutine
// can co_await it and resumes in a later frame, and callbacks can be attached
// instead. A service whose work fails unexpectedly fails the future, so no
// caller waits for ever.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Status.hpp"
#include "platform/time/TimedRoutine.hpp"

namespace isl {

/// What co_await on a failed future throws (for results other than Status).
class FutureFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T>
struct FutureState {
  std::optional<T> value;
  std::optional<Status> failure;
  std::vector<std::function<void(const T&)>> callbacks;
  std::vector<std::function<void(const Status&)>> failureCallbacks;
  bool done() const { return value.has_value() || failure.has_value(); }
};

template <class T>
class Future {
 public:
  Future() : s_(std::make_shared<FutureState<T>>()) {}
  /// Completed, with a value or a failure.
  bool ready() const { return s_->done(); }
  bool failed() const { return s_->failure.has_value(); }
  /// The failure's message ("" unless failed()).
  std::string error() const { return failed() ? s_->failure->message : std::string(); }
  /// The value; only when ready() and not failed().
  const T& get() const { return *s_->value; }
  /// Called with the value once it is set (at once if it already is); not on failure.
  void OnReady(std::function<void(const T&)> fn) const {
    if (s_->value)
      fn(*s_->value);
    else if (!failed())
      s_->callbacks.push_back(std::move(fn));
  }
  /// Called with the failure once it fails (at once if it already has).
  void OnFailed(std::function<void(const Status&)> fn) const {
    if (s_->failure)
      fn(*s_->failure);
    else if (!s_->value)
      s_->failureCallbacks.push_back(std::move(fn));
  }
  /// Completes the future; later calls (and later failures) are ignored.
  void Set(T v) const {
    if (ready()) return;
    s_->value = std::move(v);
    s_->failureCallbacks.clear();
    auto cbs = std::move(s_->callbacks);
    for (auto& cb : cbs) cb(*s_->value);
  }
  /// Completes the future with a failure; ignored once it is completed.
  void Fail(std::string message) const {
    if (ready()) return;
    s_->failure = Status::Fail(std::move(message));
    s_->callbacks.clear();
    auto cbs = std::move(s_->failureCallbacks);
    for (auto& cb : cbs) cb(*s_->failure);
  }

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<TimedRoutine::promise_type> h) const {
    auto s = s_;
    detail::BeginWait(*h.promise().root, h, WaitKind::Condition, 0, [s] { return s->done(); });
  }
  /// The value. A failed Future<Status> gives the failure as its status; any
  /// other failed future throws FutureFailed into the awaiting routine.
  T await_resume() const {
    if (s_->failure) {
      if constexpr (std::is_same_v<T, Status>)
        return *s_->failure;
      else
        throw FutureFailed(s_->failure->message);
    }
    return *s_->value;
  }

 private:
  std::shared_ptr<FutureState<T>> s_;
};

}  // namespace isl
