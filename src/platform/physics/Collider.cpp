/*
 * Holds a collider's settings and keeps them in step with PhysicsWorld through proxy_, which is
 * non-null while the collider is registered. OnEnable hands the collider to the world and
 * OnDisable takes it out; in between, a setter stores its value first, then has the world pick it
 * up. While unregistered, setters only store.
 */
#include "platform/physics/Collider.hpp"

#include <btBulletDynamicsCommon.h>

#include "platform/app/Application.hpp"
#include "platform/physics/PhysicsInternal.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

Collider::~Collider() {
  // A collider destroyed without OnDisable (its world already gone) just lets go.
  proxy_ = nullptr;
}

void Collider::set_center(Vec3 c) {
  if (c == center_) return;
  center_ = c;
  ShapeChanged();
}

void Collider::set_isTrigger(bool on) {
  if (on == isTrigger_) return;
  isTrigger_ = on;
  if (proxy_) {
    PhysicsWorld& w = app().System<PhysicsWorld>();
    w.RemoveCollider(*this);
    w.AddCollider(*this);
  }
}

void Collider::set_material(const PhysicMaterial& m) {
  material_ = m;
  if (proxy_) app().System<PhysicsWorld>().RefreshMaterial(*this);
}

void Collider::ShapeChanged() {
  if (proxy_) app().System<PhysicsWorld>().RefreshCollider(*this);
}

Bounds Collider::bounds() const {
  Bounds local = LocalBounds();
  const SceneNode& n = node();
  // Transform the eight corners; the box around them is the world bounds.
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  // The bits of i pick the signs: i = 5 (binary 101) gives +x, -y, +z. All eight corners are
  // needed because a rotated node can make any of them the extreme one.
  for (int i = 0; i < 8; ++i) {
    Vec3 c = local.center + Vec3{i & 1 ? local.extents.x : -local.extents.x,
                                 i & 2 ? local.extents.y : -local.extents.y,
                                 i & 4 ? local.extents.z : -local.extents.z};
    Vec3 w = n.TransformPoint(c);
    lo = Min(lo, w);
    hi = Max(hi, w);
  }
  return Bounds::FromMinMax(lo, hi);
}

bool Collider::BelongsTo(const SceneNode& owner) const {
  const SceneNode& n = node();
  if (&n == &owner || n.IsChildOf(owner)) return true;
  RigidBody* rb = attachedRigidbody();
  return rb && &rb->node() == &owner;
}

RigidBody* Collider::attachedRigidbody() const {
  if (proxy_ && proxy_->body) return proxy_->body->body;
  // Registered without a body means static, so the parent walk below must not name a body that
  // does not carry it.
  if (proxy_) return nullptr;
  // Not in the world: the nearest enabled body above would take it.
  for (const SceneNode* n = &node(); n; n = n->parent())
    if (RigidBody* b = n->GetComponent<RigidBody>())
      if (b->isActiveAndEnabled()) return b;
  return nullptr;
}

void Collider::OnEnable() {
  app().System<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisable() {
  // The world may already be gone here, hence the pointer lookup; proxy_ is cleared either way.
  if (PhysicsWorld* w = app().FindSystem<PhysicsWorld>()) w->RemoveCollider(*this);
  proxy_ = nullptr;
}

}  // namespace isl
