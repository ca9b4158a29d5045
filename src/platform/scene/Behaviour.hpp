// A Behaviour is a component with the runtime's per-frame callbacks,
// TimedRoutines it owns, delayed calls by name and named operations that
// animation events and SendMessage can call.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/scene/Component.hpp"
#include "platform/time/TimedRoutine.hpp"

namespace isl {

class Collider;
struct Collision;

/// Argument of a named operation: none, float, int or string.
using OpArg = std::variant<std::monostate, float, int, std::string>;

class Behaviour : public Component {
 public:
  Behaviour() = default;
  /// Copies settings; routines, invokes and operations belong to the original.
  Behaviour(const Behaviour& o) : Component(o) {}
  ~Behaviour() override;

  // Frame callbacks (called only while active and enabled).
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnAnimatorIK(int /*layer*/) {}
  virtual void OnGUI() {}

  bool started() const { return started_; }
  Behaviour* AsBehaviour() override { return this; }

  // Routines: run at once up to the first wait; ended when the node is
  // deactivated or destroyed.
  RoutineHandle StartRoutine(TimedRoutine routine);
  void StopRoutine(const RoutineHandle& h);
  void StopAllRoutines();
  int RunningRoutineCount() const;

  // Named operations (define them in Awake: a clone defines its own).
  void DefineOperation(const std::string& name, std::function<void(const OpArg&)> fn);
  void DefineOperation(const std::string& name, std::function<void()> fn);
  bool HasOperation(const std::string& name) const;
  /// Calls the operation if defined; returns whether it was.
  bool CallOperation(const std::string& name, const OpArg& arg = {});

  // Delayed and repeated calls in scaled time; by operation name or with a function.
  void Invoke(const std::string& name, float delay);
  void Invoke(const std::string& name, float delay, std::function<void()> fn);
  void InvokeRepeating(const std::string& name, float delay, float rate);
  void InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn);
  void CancelInvoke(const std::string& name);
  void CancelInvoke();
  bool IsInvoking(const std::string& name) const;
  bool IsInvoking() const;

 private:
  friend class Scene;
  friend class SceneNode;
  friend class Application;
  bool started_ = false;
  int registryIndex_ = -1;
  std::vector<std::shared_ptr<RoutineState>> routines_;
  std::unordered_map<std::string, std::function<void(const OpArg&)>> operations_;
};

}  // namespace isl
