// Base of every collider component. A collider belongs to the nearest
// RigidBody on its node or a parent (then it moves with that body); without
// one it is static world geometry. Trigger colliders report overlaps
// (OnTrigger*) instead of pushing. Shape sizes are in the node's local units
// and follow the node's scale.
#pragma once

#include <memory>

#include "platform/core/Math.hpp"
#include "platform/physics/Bounds.hpp"
#include "platform/physics/PhysicMaterial.hpp"
#include "platform/scene/Component.hpp"

class btCollisionShape;

namespace isl {

class RigidBody;
class PhysicsWorld;
struct ColliderProxy;

class Collider : public Component {
 public:
  Collider() = default;
  /// Copies settings only; the copy registers with the world when enabled.
  Collider(const Collider& o)
      : Component(o), center_(o.center_), isTrigger_(o.isTrigger_), material_(o.material_) {}
  ~Collider() override;

  /// Shape centre in the node's local frame.
  Vec3 center() const { return center_; }
  void set_center(Vec3 c);
  bool isTrigger() const { return isTrigger_; }
  void set_isTrigger(bool on);
  const PhysicMaterial& material() const { return material_; }
  /// Takes effect at once, also on a body resting on the ground.
  void set_material(const PhysicMaterial& m);

  /// World-space box around the shape, as of the node's current transform.
  Bounds bounds() const;
  /// The body this collider moves with, or nullptr when static.
  RigidBody* attachedRigidbody() const;
  /// Whether this collider is part of `owner`: on it, below it, or moving
  /// with a body on it.
  bool BelongsTo(const SceneNode& owner) const;
  /// Whether the world currently holds this collider (enabled on an active node).
  bool registered() const { return proxy_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

  // Used by PhysicsWorld.
  /// A new Bullet shape for the given world scale (the caller owns it).
  virtual std::unique_ptr<btCollisionShape> CreateShape(Vec3 scale) const = 0;
  /// Bounds of the shape in the node's local frame (centre included).
  virtual Bounds LocalBounds() const = 0;
  /// Where the Bullet shape's origin sits in the node's frame (local units).
  virtual Vec3 ShapeOrigin() const { return center(); }
  /// Static-only shapes (meshes, terrain) cannot move with a dynamic body.
  virtual bool staticOnly() const { return false; }
  ColliderProxy* proxy() const { return proxy_; }
  void set_proxy(ColliderProxy* p) { proxy_ = p; }

 protected:
  /// Call after a shape setting changes: the world rebuilds the shape.
  void ShapeChanged();

 private:
  Vec3 center_;
  bool isTrigger_ = false;
  PhysicMaterial material_;
  ColliderProxy* proxy_ = nullptr;
};

}  // namespace isl
