// TimedRoutine: a C++20 coroutine that runs across frames on the behaviour
// that started it. It suspends on WaitForSeconds (scaled time), NextFrame,
// EndOfFrame, a Future<T> of an asynchronous service, or another
// TimedRoutine (which runs to its end first).
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace isl {

class Behaviour;
class TimedRoutine;

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Condition };

/// Shared between a routine's coroutine chain, its owner and the scheduler.
struct RoutineState {
  std::coroutine_handle<> resume;  // innermost suspended coroutine
  WaitKind wait = WaitKind::None;
  double until = 0;           // scaled clock, for Seconds
  int frame = 0;              // frame in which the wait began
  bool duringEndOfFrame = false;  // the wait began in the end-of-frame pass
  std::function<bool()> ready;  // for Condition
  bool running = false;
  bool finished = false;
  bool stopRequested = false;
  Behaviour* owner = nullptr;
  std::unique_ptr<TimedRoutine> root;  // owns the outermost coroutine frame
};

/// Handle to a started routine; tests whether it still runs.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : s_(std::move(s)) {}
  bool running() const {
    auto s = s_.lock();
    return s && !s->finished && !s->stopRequested;
  }
  std::shared_ptr<RoutineState> state() const { return s_.lock(); }

 private:
  std::weak_ptr<RoutineState> s_;
};

class TimedRoutine {
 public:
  struct promise_type {
    RoutineState* root = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    TimedRoutine get_return_object() {
      return TimedRoutine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        if (auto c = h.promise().continuation) return c;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  TimedRoutine() = default;
  explicit TimedRoutine(Handle h) : h_(h) {}
  TimedRoutine(TimedRoutine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  TimedRoutine& operator=(TimedRoutine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  TimedRoutine(const TimedRoutine&) = delete;
  TimedRoutine& operator=(const TimedRoutine&) = delete;
  ~TimedRoutine() {
    if (h_) h_.destroy();
  }

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }
  Handle handle() const { return h_; }

  // Awaiting a routine runs it as a child of the awaiting one.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) {
    h_.promise().root = parent.promise().root;
    h_.promise().continuation = parent;
    return h_;
  }
  void await_resume() {
    if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
  }

 private:
  Handle h_;
};

/// Ends a routine: at once, or, while it is running, when its current step
/// reaches its next wait (a running coroutine frame cannot be destroyed).
inline void RequestStop(RoutineState& s) {
  if (s.finished) return;
  s.stopRequested = true;
  if (!s.running) {
    s.finished = true;
    s.root.reset();
  }
}

namespace detail {
/// Records the wait on the routine's shared state; the scheduler resumes it.
void BeginWait(RoutineState& s, std::coroutine_handle<> h, WaitKind kind, double seconds,
               std::function<bool()> ready);
}  // namespace detail

/// Waits this many seconds of scaled game time (at least until the next frame).
struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<TimedRoutine::promise_type> h) {
    detail::BeginWait(*h.promise().root, h, WaitKind::Seconds, seconds, nullptr);
  }
  void await_resume() const noexcept {}
};

/// Resumes in the next frame, after Update.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<TimedRoutine::promise_type> h) {
    detail::BeginWait(*h.promise().root, h, WaitKind::NextFrame, 0, nullptr);
  }
  void await_resume() const noexcept {}
};

/// Resumes after LateUpdate of this frame (or the next, when already there).
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<TimedRoutine::promise_type> h) {
    detail::BeginWait(*h.promise().root, h, WaitKind::EndOfFrame, 0, nullptr);
  }
  void await_resume() const noexcept {}
};

/// Resumes in a later frame once `pred` holds (checked each frame after Update).
struct WaitUntil {
  std::function<bool()> pred;
  explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<TimedRoutine::promise_type> h) {
    detail::BeginWait(*h.promise().root, h, WaitKind::Condition, 0, pred);
  }
  void await_resume() const noexcept {}
};

}  // namespace isl
