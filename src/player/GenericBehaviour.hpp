// The base of every behaviour of the player character. The manager on the
// same node (BasicBehaviour) decides which behaviour gets the physics step
// and the late update; behaviours identify themselves to it by a code that
// is the same for every instance of one class.
#pragma once

#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {

class BasicBehaviour;

class GenericBehaviour : public Behaviour {
 public:
  GenericBehaviour(const GenericBehaviour& o) = default;
  ~GenericBehaviour() override = default;

  /// Given the physics step while this behaviour owns or overrides the character.
  virtual void LocalFixedUpdate() {}
  /// Given the late update by the same rule.
  virtual void LocalLateUpdate() {}
  /// Told when another behaviour starts overriding this one while it is current.
  virtual void OnOverride() {}

  int GetBehaviourCode() const { return behaviourCode; }
  bool AllowSprint() const { return canSprint; }

  /// The code of a behaviour class: positive, the same for all instances of
  /// T, different between classes. 0 is never a code (it means "unlocked").
  template <class T>
  static int CodeOf() {
    static const int code = NextCode();
    return code;
  }

  void Awake() override;
  void RemapRefs(const CloneMap& m) override {
    Behaviour::RemapRefs(m);
    m.Remap(behaviourManager);
  }

 protected:
  explicit GenericBehaviour(int code) : behaviourCode(code) {}

  int speedFloat = 0;
  Ref<BasicBehaviour> behaviourManager;
  int behaviourCode = 0;
  bool canSprint = true;

 private:
  static int NextCode();
};

}  // namespace isl
