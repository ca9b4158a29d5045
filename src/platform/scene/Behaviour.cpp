/*
 * Starts and stops a behaviour's routines, stores its named operations and hands its delayed calls
 * to the scene. A routine's state is shared between this object, which stops and counts it, and
 * the scene, which resumes it when its wait is over. BeginWait records what the scene tests before
 * that resume.
 */
#include "platform/scene/Behaviour.hpp"

#include <algorithm>

#include "platform/core/Log.hpp"
#include "platform/scene/Scene.hpp"

namespace isl {

namespace detail {
// The frame is stored next to the deadline because the scene resumes a wait for seconds in a later
// frame at the earliest, even when seconds is 0. At time 2.0, a wait of 0.5 sets until to 2.5.
void BeginWait(RoutineState& s, std::coroutine_handle<> h, WaitKind kind, double seconds,
               std::function<bool()> ready) {
  s.resume = h;
  s.wait = kind;
  s.ready = std::move(ready);
  if (s.owner) {
    const Clock& clock = s.owner->scene().host();
    s.frame = clock.time().frameCount();
    s.duringEndOfFrame = clock.inEndOfFrame();
    s.until = clock.time().time() + seconds;
  }
}
}  // namespace detail

Behaviour::~Behaviour() {
  for (auto& s : routines_) RequestStop(*s);
}

RoutineHandle Behaviour::StartRoutine(TimedRoutine routine) {
  if (!routine.valid()) return {};
  routines_.erase(
      std::remove_if(routines_.begin(), routines_.end(), [](auto& s) { return s->finished; }),
      routines_.end());
  // The invalid or inactive case returns an empty handle, and the routine's body is not run by
  // this call.
  if (!node().activeInHierarchy()) {
    Log::Warning("StartRoutine: '" + node().Path() + "' is inactive; the routine does not run");
    return {};
  }
  auto s = std::make_shared<RoutineState>();
  s->owner = this;
  s->root = std::make_unique<TimedRoutine>(std::move(routine));
  s->root->handle().promise().root = s.get();
  s->resume = s->root->handle();
  routines_.push_back(s);
  scene().RegisterRoutine(s);
  // Run at once up to the first wait.
  scene().ResumeRoutine(*s);
  return RoutineHandle(s);
}

void Behaviour::StopRoutine(const RoutineHandle& h) {
  if (auto s = h.state()) RequestStop(*s);
}

void Behaviour::StopAllRoutines() {
  for (auto& s : routines_) RequestStop(*s);
}

int Behaviour::RunningRoutineCount() const {
  // A routine asked to stop drops out of the count at once, even if it has not finished yet.
  return static_cast<int>(std::count_if(routines_.begin(), routines_.end(),
                                        [](auto& s) { return !s->finished && !s->stopRequested; }));
}

void Behaviour::DefineOperation(const std::string& name, std::function<void(const OpArg&)> fn) {
  operations_[name] = std::move(fn);
}

void Behaviour::DefineOperation(const std::string& name, std::function<void()> fn) {
  operations_[name] = [fn = std::move(fn)](const OpArg&) { fn(); };
}

bool Behaviour::HasOperation(const std::string& name) const {
  return operations_.count(name) > 0;
}

bool Behaviour::CallOperation(const std::string& name, const OpArg& arg) {
  auto it = operations_.find(name);
  if (it == operations_.end()) return false;
  auto fn = it->second;  // the call may redefine operations
  fn(arg);
  return true;
}

void Behaviour::Invoke(const std::string& name, float delay) {
  // The name is looked up when the delay ends, so an operation defined or replaced after this call
  // is the one that runs.
  Invoke(name, delay, [this, name] {
    if (!CallOperation(name))
      Log::Warning("Invoke: " + TypeName() + " has no operation '" + name + "'");
  });
}

void Behaviour::Invoke(const std::string& name, float delay, std::function<void()> fn) {
  // The rate of -1 marks a single call: the scene cancels an entry with a negative rate just
  // before running it.
  scene().AddInvoke(*this, name, delay, -1.0f, std::move(fn));
}

void Behaviour::InvokeRepeating(const std::string& name, float delay, float rate) {
  InvokeRepeating(name, delay, rate, [this, name] {
    if (!CallOperation(name))
      Log::Warning("InvokeRepeating: " + TypeName() + " has no operation '" + name + "'");
  });
}

void Behaviour::InvokeRepeating(const std::string& name, float delay, float rate,
                                std::function<void()> fn) {
  // Clamping to 0 keeps a negative rate from being taken for a single call.
  scene().AddInvoke(*this, name, delay, std::max(rate, 0.0f), std::move(fn));
}

void Behaviour::CancelInvoke(const std::string& name) {
  scene().CancelInvoke(*this, &name);
}
void Behaviour::CancelInvoke() {
  scene().CancelInvoke(*this, nullptr);
}
bool Behaviour::IsInvoking(const std::string& name) const {
  return scene().IsInvoking(*this, &name);
}
bool Behaviour::IsInvoking() const {
  return scene().IsInvoking(*this, nullptr);
}

}  // namespace isl
