// A physics body. The colliders on its node and below it (down to another
// body) make its shape. At each fixed step the world copies a node moved by
// game code into the body, steps, then copies the body's pose back to the node.
// Kinematic bodies are moved only by game code (MovePosition/MoveRotation or
// the node), push dynamic bodies and are never pushed back.
#pragma once

#include "platform/core/Math.hpp"
#include "platform/scene/Component.hpp"

namespace isl {

struct BodyProxy;

/// How AddForce reads its vector.
enum class ForceMode {
  Force,           ///< newtons, over the step (mass matters)
  Acceleration,    ///< units/s^2, over the step (mass ignored)
  Impulse,         ///< newton-seconds, at once (mass matters)
  VelocityChange,  ///< units/s, at once (mass ignored)
};

/// Axis locks, combinable bit flags.
enum RigidbodyConstraints : int {
  kConstraintsNone = 0,
  kFreezePositionX = 1 << 1,
  kFreezePositionY = 1 << 2,
  kFreezePositionZ = 1 << 3,
  kFreezeRotationX = 1 << 4,
  kFreezeRotationY = 1 << 5,
  kFreezeRotationZ = 1 << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

class RigidBody : public Component {
 public:
  ISL_CLONEABLE(RigidBody)
  RigidBody() = default;
  RigidBody(const RigidBody& o);
  ~RigidBody() override;

  /// Kilograms, above 0.
  float mass() const { return mass_; }
  void set_mass(float kg);
  bool isKinematic() const { return isKinematic_; }
  void set_isKinematic(bool on);
  bool useGravity() const { return useGravity_; }
  void set_useGravity(bool on);
  /// Linear drag: the velocity shrinks by the factor (1 - drag * dt) each step.
  float drag() const { return drag_; }
  void set_drag(float d);
  float angularDrag() const { return angularDrag_; }
  void set_angularDrag(float d);

  /// World velocity, units per second.
  Vec3 velocity() const;
  void set_velocity(Vec3 v);
  /// World angular velocity, radians per second.
  Vec3 angularVelocity() const;
  void set_angularVelocity(Vec3 w);

  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  /// AddForce with the vector in the body's local frame.
  void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

  /// World pose of the body (as of the last step or teleport).
  Vec3 position() const;
  Quat rotation() const;
  /// Kinematic: moves there over the next step, pushing what is in the way.
  /// Dynamic: teleports there at the next step, keeping its velocity.
  void MovePosition(Vec3 p);
  void MoveRotation(Quat q);

  int constraints() const { return constraints_; }
  void set_constraints(int flags);
  /// All three rotation axes locked (a character that stays upright).
  bool freezeRotation() const { return (constraints_ & kFreezeRotation) == kFreezeRotation; }
  void set_freezeRotation(bool on);

  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  void OnEnable() override;
  void OnDisable() override;

  // Used by PhysicsWorld.
  BodyProxy* proxy() const { return proxy_; }
  void set_proxy(BodyProxy* p) { proxy_ = p; }
  /// Values kept while the body is not in the world.
  Vec3 storedVelocity() const { return velocity_; }
  Vec3 storedAngularVelocity() const { return angularVelocity_; }

 private:
  float mass_ = 1.0f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  int constraints_ = kConstraintsNone;
  Vec3 velocity_;
  Vec3 angularVelocity_;
  BodyProxy* proxy_ = nullptr;
};

}  // namespace isl
