// A component lives on a SceneNode and is owned by it. It has an enabled flag
// and the lifecycle every component shares: Awake on first activation,
// OnEnable/OnDisable as (node active && enabled) changes, OnDestroy.
#pragma once

#include <memory>
#include <string>

#include "platform/scene/Object.hpp"

namespace isl {

class SceneNode;
class Scene;
class Application;
class CloneMap;
class Behaviour;

class Component : public Object {
 public:
  Component() = default;
  /// Copies settings only; the copy is unattached and not yet awake.
  Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
  ~Component() override = default;

  SceneNode& node() const { return *node_; }
  Scene& scene() const;
  Application& app() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  /// Enabled and on a node that is active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool awake() const { return awoken_; }
  /// Destroyed at the end of this frame (lookups already pass it by).
  bool pendingDestroy() const { return pendingDestroy_; }

  /// A copy of this component for Instantiate, or nullptr if it cannot be copied.
  virtual std::unique_ptr<Component> Clone() const { return nullptr; }
  /// Called on a clone once the whole subtree is copied: hand every Ref (and
  /// Event) the component holds to `map.Remap(...)`, and call the base
  /// class's RemapRefs first. A Ref not named here keeps pointing into the
  /// original. See CloneMap in Ref.hpp.
  virtual void RemapRefs(const CloneMap& /*map*/) {}
  /// This component as a Behaviour, or nullptr (cheaper than a dynamic_cast
  /// where the runtime walks many components).
  virtual Behaviour* AsBehaviour() { return nullptr; }
  /// Readable type name for diagnostics.
  virtual std::string TypeName() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class SceneNode;
  friend class Scene;
  SceneNode* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableDelivered_ = false;  // OnEnable sent and OnDisable not yet
  bool pendingDestroy_ = false;
};

/// Adds Clone() to a copyable component class. A class holding Refs also
/// overrides RemapRefs.
#define ISL_CLONEABLE(Type)                                  \
  std::unique_ptr<::isl::Component> Clone() const override { \
    return std::make_unique<Type>(*this);                    \
  }                                                          \
  std::string TypeName() const override {                    \
    return #Type;                                            \
  }

}  // namespace isl
