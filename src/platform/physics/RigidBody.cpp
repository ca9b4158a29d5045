#include "platform/physics/RigidBody.hpp"

#include "platform/app/Application.hpp"
#include "platform/physics/PhysicsInternal.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

RigidBody::RigidBody(const RigidBody& o)
    : Component(o),
      mass_(o.mass_),
      isKinematic_(o.isKinematic_),
      useGravity_(o.useGravity_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      constraints_(o.constraints_),
      velocity_(o.velocity()),
      angularVelocity_(o.angularVelocity()) {}

RigidBody::~RigidBody() {
  proxy_ = nullptr;
}

namespace {
void Refresh(RigidBody& b) {
  if (b.proxy()) b.app().System<PhysicsWorld>().RefreshBody(b);
}
}  // namespace

void RigidBody::set_mass(float kg) {
  mass_ = std::max(1e-7f, kg);
  Refresh(*this);
}

void RigidBody::set_isKinematic(bool on) {
  if (on == isKinematic_) return;
  isKinematic_ = on;
  if (on) velocity_ = angularVelocity_ = {};
  Refresh(*this);
}

void RigidBody::set_useGravity(bool on) {
  if (on == useGravity_) return;
  useGravity_ = on;
  Refresh(*this);
}

void RigidBody::set_drag(float d) {
  drag_ = std::max(0.0f, d);
}

void RigidBody::set_angularDrag(float d) {
  angularDrag_ = std::max(0.0f, d);
  Refresh(*this);
}

Vec3 RigidBody::velocity() const {
  if (proxy_ && proxy_->rb && !isKinematic_) return FromBt(proxy_->rb->getLinearVelocity());
  return velocity_;
}

void RigidBody::set_velocity(Vec3 v) {
  if (isKinematic_) return;
  velocity_ = v;
  if (proxy_ && proxy_->rb) {
    // Locked axes stay still whatever game code asks.
    proxy_->rb->setLinearVelocity(ToBt(v) * proxy_->rb->getLinearFactor());
    if (v.SqrLength() > 0) proxy_->rb->activate(true);
  }
}

Vec3 RigidBody::angularVelocity() const {
  if (proxy_ && proxy_->rb && !isKinematic_) return FromBt(proxy_->rb->getAngularVelocity());
  return angularVelocity_;
}

void RigidBody::set_angularVelocity(Vec3 w) {
  if (isKinematic_) return;
  angularVelocity_ = w;
  if (proxy_ && proxy_->rb) {
    proxy_->rb->setAngularVelocity(ToBt(w) * proxy_->rb->getAngularFactor());
    if (w.SqrLength() > 0) proxy_->rb->activate(true);
  }
}

void RigidBody::AddForce(Vec3 f, ForceMode mode) {
  if (isKinematic_ || !proxy_ || !proxy_->rb) return;
  btRigidBody& rb = *proxy_->rb;
  rb.activate(true);
  switch (mode) {
    case ForceMode::Force:
      rb.applyCentralForce(ToBt(f));
      break;
    case ForceMode::Acceleration:
      rb.applyCentralForce(ToBt(f * mass_));
      break;
    case ForceMode::Impulse:
      rb.applyCentralImpulse(ToBt(f));
      break;
    case ForceMode::VelocityChange:
      rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(f) * rb.getLinearFactor());
      break;
  }
}

void RigidBody::AddRelativeForce(Vec3 f, ForceMode mode) {
  AddForce(rotation() * f, mode);
}

void RigidBody::AddTorque(Vec3 t, ForceMode mode) {
  if (isKinematic_ || !proxy_ || !proxy_->rb) return;
  btRigidBody& rb = *proxy_->rb;
  rb.activate(true);
  btVector3 bt = ToBt(t);
  switch (mode) {
    case ForceMode::Force:
      rb.applyTorque(bt);
      break;
    case ForceMode::Acceleration:
      rb.applyTorque(rb.getInvInertiaTensorWorld().inverse() * bt * rb.getAngularFactor());
      break;
    case ForceMode::Impulse:
      rb.applyTorqueImpulse(bt);
      break;
    case ForceMode::VelocityChange:
      rb.setAngularVelocity(rb.getAngularVelocity() + bt * rb.getAngularFactor());
      break;
  }
}

Vec3 RigidBody::position() const {
  if (proxy_ && proxy_->hasMovePos) return proxy_->movePos;
  if (proxy_ && proxy_->rb) return FromBt(proxy_->rb->getWorldTransform().getOrigin());
  return node().position();
}

Quat RigidBody::rotation() const {
  if (proxy_ && proxy_->hasMoveRot) return proxy_->moveRot;
  if (proxy_ && proxy_->rb) return FromBt(proxy_->rb->getWorldTransform().getRotation());
  return node().rotation();
}

void RigidBody::MovePosition(Vec3 p) {
  if (!proxy_) {
    node().set_position(p);
    return;
  }
  proxy_->hasMovePos = true;
  proxy_->movePos = p;
}

void RigidBody::MoveRotation(Quat q) {
  if (!proxy_) {
    node().set_rotation(q);
    return;
  }
  proxy_->hasMoveRot = true;
  proxy_->moveRot = q.Normalized();
}

void RigidBody::set_constraints(int flags) {
  constraints_ = flags & kFreezeAll;
  Refresh(*this);
}

void RigidBody::set_freezeRotation(bool on) {
  set_constraints(on ? (constraints_ | kFreezeRotation) : (constraints_ & ~kFreezeRotation));
}

bool RigidBody::IsSleeping() const {
  if (!proxy_ || !proxy_->rb) return false;
  int s = proxy_->rb->getActivationState();
  return s == ISLAND_SLEEPING;
}

void RigidBody::WakeUp() {
  if (proxy_ && proxy_->rb) proxy_->rb->activate(true);
}

void RigidBody::Sleep() {
  if (proxy_ && proxy_->rb && !isKinematic_) {
    proxy_->rb->setLinearVelocity({0, 0, 0});
    proxy_->rb->setAngularVelocity({0, 0, 0});
    proxy_->rb->setActivationState(ISLAND_SLEEPING);
  }
}

void RigidBody::OnEnable() {
  app().System<PhysicsWorld>().AddBody(*this);
}

void RigidBody::OnDisable() {
  if (proxy_) {
    velocity_ = velocity();
    angularVelocity_ = angularVelocity();
  }
  if (PhysicsWorld* w = app().FindSystem<PhysicsWorld>()) w->RemoveBody(*this);
  proxy_ = nullptr;
}

}  // namespace isl
