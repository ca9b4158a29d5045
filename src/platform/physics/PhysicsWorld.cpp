#include "platform/physics/PhysicsWorld.hpp"

#include <algorithm>

#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/PhysicsInternal.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

namespace {

struct ObjectInfo {
  bool hasBody = false;
  bool dynamic = false;
  bool trigger = false;
  const BodyProxy* body = nullptr;
};

ObjectInfo Describe(const btCollisionObject* o) {
  ObjectInfo i;
  if (o->getUserIndex() == kObjectBody) {
    auto* b = static_cast<const BodyProxy*>(o->getUserPointer());
    i.hasBody = true;
    i.dynamic = !b->body->isKinematic();
    i.body = b;
  } else if (o->getUserIndex() == kObjectCollider) {
    auto* c = static_cast<const ColliderProxy*>(o->getUserPointer());
    i.trigger = c->trigger;
    i.body = c->body;
    i.hasBody = c->body != nullptr;
    i.dynamic = c->body && !c->body->body->isKinematic();
  }
  return i;
}

// Which pairs Bullet should look at: a contact needs a dynamic body on one
// side; a trigger overlap needs a body (kinematic will do) on one side.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    // Query shapes (contact tests) are not ours: let them through.
    if (!IsOurs(o0) || !IsOurs(o1)) return true;
    ObjectInfo a = Describe(o0), b = Describe(o1);
    if (a.body && a.body == b.body) return false;
    if (!a.hasBody && !b.hasBody) return false;
    if (a.trigger || b.trigger) return true;
    return a.dynamic || b.dynamic;
  }
};

bool SamePose(Vec3 a, Vec3 b, Quat qa, Quat qb) {
  return a == b && qa == qb;
}

// A trigger and a static collider overlap as they did when their pair was
// last tested, as long as neither was placed anew since: Bullet's manifold
// from that test still holds, and testing again (a pick-up sphere against
// the terrain or a building mesh, every step) would only find it again.
// Pairs with a body on the other side are tested as Bullet always does: a
// body moves inside the step.
bool Settled(const btBroadphasePair& pair, uint64_t dispatches) {
  auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (o0->getUserIndex() != kObjectCollider || o1->getUserIndex() != kObjectCollider) return false;
  auto* c0 = static_cast<const ColliderProxy*>(o0->getUserPointer());
  auto* c1 = static_cast<const ColliderProxy*>(o1->getUserPointer());
  if (c0->trigger == c1->trigger) return false;
  const ColliderProxy* solid = c0->trigger ? c1 : c0;
  if (solid->body) return false;
  return c0->placedAt < dispatches && c1->placedAt < dispatches;
}

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
  // A new pair (no algorithm yet) has never been tested.
  if (pair.m_algorithm && Settled(pair, static_cast<PairDispatcher&>(d).dispatches)) return;
  btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

}  // namespace

PairDispatcher::PairDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
  setNearCallback(NearCallback);
}

void PairDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs,
                                               const btDispatcherInfo& info,
                                               btDispatcher* dispatcher) {
  btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
  ++dispatches;
}

const btCollisionObject* RestObject(const ColliderProxy* cp) {
  if (!cp) return nullptr;
  const btCollisionObject* o = cp->object ? cp->object.get()
                               : cp->body
                                   ? static_cast<const btCollisionObject*>(cp->body->rb.get())
                                   : nullptr;
  return o && !IsTriggerObject(o) ? o : nullptr;
}

Collider* ResolveCollider(const btCollisionObject* obj, int childIndex) {
  if (!obj) return nullptr;
  if (obj->getUserIndex() == kObjectCollider)
    return static_cast<const ColliderProxy*>(obj->getUserPointer())->collider;
  if (obj->getUserIndex() == kObjectBody) {
    auto* b = static_cast<const BodyProxy*>(obj->getUserPointer());
    if (b->children.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= static_cast<int>(b->children.size())) childIndex = 0;
    return b->children[childIndex]->collider;
  }
  return nullptr;
}

bool InMask(const Collider& c, LayerMask mask) {
  return Layers::Contains(mask, c.node().layer());
}

// ---------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(PhysicsWorld& w) : owner(w) {
  filter = std::make_unique<PairFilter>();
  world.getPairCache()->setOverlapFilterCallback(filter.get());
  world.setGravity(ToBt(w.gravity()));
  // Static objects get their bounds updated when they move (SyncIn), not every step.
  world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
  // Bullet must not see an object deleted while it is still in the world.
  for (auto& c : colliders)
    if (c->object) world.removeCollisionObject(c->object.get());
  for (auto& b : bodies)
    if (b->rb) world.removeRigidBody(b->rb.get());
  for (auto& c : colliders) c->collider->set_proxy(nullptr);
  for (auto& b : bodies) b->body->set_proxy(nullptr);
  colliders.clear();
  bodies.clear();
  world.getPairCache()->setOverlapFilterCallback(nullptr);
}

BodyProxy* PhysicsWorld::Impl::FindBodyFor(const Collider& c) const {
  for (const SceneNode* n = &c.node(); n; n = n->parent())
    for (RigidBody* rb : n->GetComponents<RigidBody>())
      if (rb->proxy()) return rb->proxy();
  return nullptr;
}

void PhysicsWorld::Impl::AttachToWorld(ColliderProxy& p) {
  ++layout;
  Collider& c = *p.collider;
  SceneNode& n = c.node();
  p.trigger = c.isTrigger();
  p.body = FindBodyFor(c);
  if (p.body && c.staticOnly() && !p.trigger) {
    Log::Warning(c.TypeName() + " on '" + n.Path() +
                 "' cannot move with a body; it stays static world geometry");
    p.body = nullptr;
  }
  Vec3 scale = n.lossyScale();
  p.shape = c.CreateShape(scale);
  p.offset = Scale(c.ShapeOrigin(), scale);
  p.lastPos = n.position();
  p.lastRot = n.rotation();
  const PhysicMaterial& m = c.material();
  if (p.body && !p.trigger) {
    p.body->children.push_back(&p);
    p.body->shapeDirty = true;
    RebuildCompound(*p.body);
    return;
  }
  btTransform t = MakeTransform(p.lastPos, p.lastRot) *
                  btTransform(btQuaternion::getIdentity(), ToBt(p.offset));
  p.placedAt = dispatcher.dispatches;
  if (p.trigger) {
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(p.shape.get());
    obj->setWorldTransform(t);
    obj->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                           btCollisionObject::CF_KINEMATIC_OBJECT);
    obj->setActivationState(DISABLE_DEACTIVATION);
    obj->setUserIndex(kObjectCollider);
    obj->setUserPointer(&p);
    world.addCollisionObject(obj.get(), btBroadphaseProxy::SensorTrigger,
                             btBroadphaseProxy::AllFilter);
    p.object = std::move(obj);
    if (p.body) p.body->triggers.push_back(&p);
  } else {
    // Static geometry is a mass-0 body so that resting bodies can sleep on it.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, p.shape.get());
    auto rb = std::make_unique<btRigidBody>(info);
    rb->setWorldTransform(t);
    rb->setFriction(m.dynamicFriction);
    rb->setRestitution(m.bounciness);
    rb->setUserIndex(kObjectCollider);
    rb->setUserPointer(&p);
    world.addRigidBody(rb.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
    p.object = std::move(rb);
  }
}

void PhysicsWorld::Impl::DetachFromWorld(ColliderProxy& p) {
  ++layout;
  if (p.object) {
    if (auto* rb = btRigidBody::upcast(p.object.get()))
      world.removeRigidBody(rb);
    else
      world.removeCollisionObject(p.object.get());
    p.object.reset();
  }
  if (p.body) {
    auto& ch = p.body->children;
    if (auto it = std::find(ch.begin(), ch.end(), &p); it != ch.end()) {
      ch.erase(it);
      RebuildCompound(*p.body);
    }
    auto& tr = p.body->triggers;
    tr.erase(std::remove(tr.begin(), tr.end(), &p), tr.end());
    p.body = nullptr;
  }
  p.shape.reset();
}

void PhysicsWorld::Impl::RebuildCompound(BodyProxy& b) {
  if (!b.rb) return;
  world.removeRigidBody(b.rb.get());
  auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.children.size()));
  SceneNode& bn = b.body->node();
  Vec3 bp = bn.position();
  Quat bq = bn.rotation();
  btTransform inv = MakeTransform(bp, bq).inverse();
  float friction = 0.6f, restitution = 0;
  b.partsOnOtherNodes = false;
  for (size_t i = 0; i < b.children.size(); ++i) {
    ColliderProxy& c = *b.children[i];
    c.childIndex = static_cast<int>(i);
    SceneNode& cn = *c.node;
    if (&cn != &bn) b.partsOnOtherNodes = true;
    btTransform local = inv * MakeTransform(cn.position(), cn.rotation()) *
                        btTransform(btQuaternion::getIdentity(), ToBt(c.offset));
    compound->addChildShape(local, c.shape.get());
    // Bullet keeps one material per object: the first collider's.
    if (i == 0) {
      friction = c.collider->material().dynamicFriction;
      restitution = c.collider->material().bounciness;
    }
  }
  b.rb->setCollisionShape(compound.get());
  b.compound = std::move(compound);
  b.rb->setFriction(friction);
  b.rb->setRestitution(restitution);
  b.shapeDirty = false;
  ApplyBodySettings(b);
  // Without colliders the body still moves but touches nothing.
  int mask = b.children.empty() ? 0 : btBroadphaseProxy::AllFilter;
  int group = b.children.empty() ? 0 : btBroadphaseProxy::DefaultFilter;
  world.addRigidBody(b.rb.get(), group, mask);
  ApplyBodySettings(b);
}

void PhysicsWorld::Impl::ApplyBodySettings(BodyProxy& b) {
  RigidBody& body = *b.body;
  btRigidBody& rb = *b.rb;
  // Bullet steps only the bodies that were not static when they entered the
  // world, and a kinematic body has no mass, which makes it static.
  const bool wasStatic = rb.isStaticObject();
  b.kinematic = body.isKinematic();
  int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (body.isKinematic()) {
    rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setMassProps(0, btVector3(0, 0, 0));
    rb.setLinearVelocity({0, 0, 0});
    rb.setAngularVelocity({0, 0, 0});
    rb.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    rb.setCollisionFlags(flags);
    btVector3 inertia(0, 0, 0);
    if (b.compound && b.compound->getNumChildShapes() > 0)
      b.compound->calculateLocalInertia(body.mass(), inertia);
    else
      inertia = btVector3(1, 1, 1) * body.mass();
    rb.setMassProps(body.mass(), inertia);
    if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
    rb.activate(true);
  }
  rb.updateInertiaTensor();
  int c = body.constraints();
  rb.setLinearFactor(btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1,
                               c & kFreezePositionZ ? 0 : 1));
  rb.setAngularFactor(btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1,
                                c & kFreezeRotationZ ? 0 : 1));
  // Linear drag is applied by the world itself (see SyncIn); angular by Bullet.
  rb.setDamping(0, std::min(1.0f, body.angularDrag()));
  rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  rb.setGravity(body.useGravity() && !body.isKinematic() ? ToBt(owner.gravity())
                                                         : btVector3(0, 0, 0));
  // Moved between static and moving: enter the world again so it is stepped (or not).
  if (rb.isInWorld() && wasStatic != rb.isStaticObject()) {
    btBroadphaseProxy* h = rb.getBroadphaseHandle();
    int group = h ? h->m_collisionFilterGroup : btBroadphaseProxy::DefaultFilter;
    int mask = h ? h->m_collisionFilterMask : btBroadphaseProxy::AllFilter;
    world.removeRigidBody(&rb);
    world.addRigidBody(&rb, group, mask);
    if (!body.isKinematic()) rb.activate(true);
  }
}

void PhysicsWorld::Impl::SyncIn(float dt) {
  for (auto& bp : bodies) {
    BodyProxy& b = *bp;
    btRigidBody& rb = *b.rb;
    SceneNode& n = *b.node;
    // Unchanged stamp: nothing moved the node since the pose was taken.
    if (uint64_t stamp = n.transformStamp(); stamp != b.lastStamp) {
      b.lastStamp = stamp;
      Vec3 p = n.position();
      Quat q = n.rotation();
      if (!SamePose(p, b.lastPos, q, b.lastRot)) {
        // Game code moved the node: teleport the body there.
        btTransform t = MakeTransform(p, q);
        rb.setWorldTransform(t);
        rb.setInterpolationWorldTransform(t);
        rb.activate(true);
        b.lastPos = p;
        b.lastRot = q;
      }
    }
    if (b.hasMovePos || b.hasMoveRot) {
      btTransform t = rb.getWorldTransform();
      if (b.hasMovePos) t.setOrigin(ToBt(b.movePos));
      if (b.hasMoveRot) t.setRotation(ToBt(b.moveRot));
      rb.setWorldTransform(t);
      // A kinematic body sweeps to the target (and pushes); a dynamic one jumps.
      if (!b.kinematic) rb.setInterpolationWorldTransform(t);
      rb.activate(true);
      b.hasMovePos = b.hasMoveRot = false;
    }
    if (b.kinematic) {
      b.preStepVelocity = Vec3{};
    } else {
      // Asleep, a body has no velocity to drag.
      if (rb.isActive())
        if (float drag = b.body->drag(); drag > 0)
          rb.setLinearVelocity(rb.getLinearVelocity() * std::max(0.0f, 1.0f - drag * dt));
      b.preStepVelocity = FromBt(rb.getLinearVelocity());
    }
    // Colliders on child nodes (bones, parts) follow their nodes.
    if (b.partsOnOtherNodes && b.compound) {
      bool moved = false;
      btTransform inv;
      bool haveInv = false;
      for (ColliderProxy* c : b.children) {
        SceneNode& cn = *c->node;
        if (&cn == &n) continue;
        uint64_t stamp = cn.transformStamp();
        if (stamp == c->lastStamp) continue;
        c->lastStamp = stamp;
        if (!haveInv) {
          inv = rb.getWorldTransform().inverse();
          haveInv = true;
        }
        Vec3 cp = cn.position();
        Quat cq = cn.rotation();
        if (SamePose(cp, c->lastPos, cq, c->lastRot)) continue;
        c->lastPos = cp;
        c->lastRot = cq;
        btTransform local =
            inv * MakeTransform(cp, cq) * btTransform(btQuaternion::getIdentity(), ToBt(c->offset));
        b.compound->updateChildTransform(c->childIndex, local, false);
        moved = true;
      }
      if (moved) b.compound->recalculateLocalAabb();
    }
  }
  // Static colliders and triggers follow their nodes.
  if (staticsLayout != layout) {
    statics.clear();
    for (auto& cp : colliders)
      if (cp->object) statics.push_back({cp->node, cp->lastStamp, cp.get()});
    staticsLayout = layout;
  }
  for (StaticSync& st : statics) {
    uint64_t stamp = st.node->transformStamp();
    if (stamp == st.seen) continue;
    st.seen = stamp;
    SyncStatic(*st.proxy);
  }
}

void PhysicsWorld::Impl::SyncStatic(ColliderProxy& c) {
  SceneNode& n = *c.node;
  uint64_t stamp = n.transformStamp();
  if (stamp == c.lastStamp) return;
  c.lastStamp = stamp;
  Vec3 p = n.position();
  Quat q = n.rotation();
  if (SamePose(p, c.lastPos, q, c.lastRot)) return;
  c.lastPos = p;
  c.lastRot = q;
  btTransform t = MakeTransform(p, q) * btTransform(btQuaternion::getIdentity(), ToBt(c.offset));
  c.object->setWorldTransform(t);
  c.object->setInterpolationWorldTransform(t);
  c.placedAt = dispatcher.dispatches;
  world.updateSingleAabb(c.object.get());
}

void PhysicsWorld::Impl::SyncOut() {
  for (auto& bp : bodies) {
    BodyProxy& b = *bp;
    if (!b.kinematic && !b.rb->isActive()) continue;
    const btTransform& t = b.rb->getWorldTransform();
    SceneNode& n = *b.node;
    n.SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
    // Keep what the node reports, so rounding is not mistaken for a teleport.
    b.lastPos = n.position();
    b.lastRot = n.rotation();
    b.lastStamp = n.transformStamp();
  }
}

// ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Application& app) : app_(&app), impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::set_gravity(Vec3 g) {
  gravity_ = g;
  impl_->world.setGravity(ToBt(g));
  for (auto& b : impl_->bodies) impl_->ApplyBodySettings(*b);
}

int PhysicsWorld::bodyCount() const {
  return static_cast<int>(impl_->bodies.size());
}
int PhysicsWorld::colliderCount() const {
  return static_cast<int>(impl_->colliders.size());
}

void PhysicsWorld::AddBody(RigidBody& body) {
  if (body.proxy()) return;
  auto bp = std::make_unique<BodyProxy>();
  BodyProxy& b = *bp;
  b.body = &body;
  SceneNode& n = body.node();
  b.node = &n;
  ++impl_->layout;
  b.lastPos = n.position();
  b.lastRot = n.rotation();
  btRigidBody::btRigidBodyConstructionInfo info(body.mass(), nullptr, nullptr);
  b.rb = std::make_unique<btRigidBody>(info);
  b.rb->setWorldTransform(MakeTransform(b.lastPos, b.lastRot));
  b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
  b.rb->setUserIndex(kObjectBody);
  b.rb->setUserPointer(&b);
  body.set_proxy(&b);
  impl_->bodies.push_back(std::move(bp));
  // Empty compound first, so RebuildCompound can always remove before adding.
  b.compound = std::make_unique<btCompoundShape>(false, 0);
  b.rb->setCollisionShape(b.compound.get());
  impl_->world.addRigidBody(b.rb.get(), 0, 0);
  // Colliders below that were static (or on a body higher up) now ride on this one.
  for (Collider* c : n.GetComponentsInChildren<Collider>(true))
    if (c->proxy() && impl_->FindBodyFor(*c) != c->proxy()->body) {
      impl_->DetachFromWorld(*c->proxy());
      impl_->AttachToWorld(*c->proxy());
    }
  impl_->RebuildCompound(b);
  if (!body.isKinematic()) {
    b.rb->setLinearVelocity(ToBt(body.storedVelocity()));
    b.rb->setAngularVelocity(ToBt(body.storedAngularVelocity()));
  }
}

void PhysicsWorld::RemoveBody(RigidBody& body) {
  BodyProxy* b = body.proxy();
  if (!b) return;
  auto& v = impl_->bodies;
  auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == b; });
  if (it == v.end()) return;
  std::unique_ptr<BodyProxy> owned = std::move(*it);
  v.erase(it);
  impl_->world.removeRigidBody(b->rb.get());
  body.set_proxy(nullptr);
  ++impl_->layout;
  // Its colliders fall back to static geometry or to a body higher up.
  std::vector<ColliderProxy*> riders = b->children;
  riders.insert(riders.end(), b->triggers.begin(), b->triggers.end());
  for (ColliderProxy* c : riders) {
    c->body = nullptr;
    if (c->object) {
      if (auto* rb = btRigidBody::upcast(c->object.get()))
        impl_->world.removeRigidBody(rb);
      else
        impl_->world.removeCollisionObject(c->object.get());
      c->object.reset();
    }
    c->shape.reset();
  }
  b->children.clear();
  b->triggers.clear();
  b->rb.reset();
  for (ColliderProxy* c : riders) impl_->AttachToWorld(*c);
}

void PhysicsWorld::AddCollider(Collider& collider) {
  if (collider.proxy()) return;
  auto cp = std::make_unique<ColliderProxy>();
  cp->collider = &collider;
  cp->node = &collider.node();
  collider.set_proxy(cp.get());
  ColliderProxy& p = *cp;
  impl_->colliders.push_back(std::move(cp));
  impl_->live.insert(&collider);
  impl_->AttachToWorld(p);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
  ColliderProxy* p = collider.proxy();
  if (!p) return;
  impl_->EndContactsOf(collider);
  impl_->DetachFromWorld(*p);
  impl_->live.erase(&collider);
  collider.set_proxy(nullptr);
  auto& v = impl_->colliders;
  v.erase(std::remove_if(v.begin(), v.end(), [&](auto& q) { return q.get() == p; }), v.end());
}

void PhysicsWorld::RefreshCollider(Collider& collider) {
  ColliderProxy* p = collider.proxy();
  if (!p) return;
  impl_->DetachFromWorld(*p);
  impl_->AttachToWorld(*p);
}

void PhysicsWorld::RefreshMaterial(Collider& collider) {
  ColliderProxy* p = collider.proxy();
  if (!p) return;
  // In place, so resting contacts and sleeping bodies are kept.
  const PhysicMaterial& m = collider.material();
  btCollisionObject* obj = p->object.get();
  if (p->body && !p->trigger) {
    if (p->childIndex != 0) return;  // Bullet keeps one material per body: the first collider's
    obj = p->body->rb.get();
  }
  obj->setFriction(m.dynamicFriction);
  obj->setRestitution(m.bounciness);
}

void PhysicsWorld::RefreshBody(RigidBody& body) {
  if (BodyProxy* b = body.proxy()) impl_->ApplyBodySettings(*b);
}

void PhysicsWorld::SyncTransforms() {
  impl_->SyncIn(0);
}

void PhysicsWorld::SyncTransform(Collider& collider) {
  ColliderProxy* p = collider.proxy();
  if (!p) return;
  if (p->object)
    impl_->SyncStatic(*p);
  else
    impl_->SyncIn(0);  // a body's part: the body syncs as a whole
}

void PhysicsWorld::FixedStep(float dt) {
  if (dt <= 0) return;
  impl_->SyncIn(dt);
  impl_->stepping = true;
  // One Bullet step per fixed step: the runtime already runs at a fixed rate.
  impl_->world.stepSimulation(dt, 0, dt);
  impl_->stepping = false;
  impl_->SyncOut();
  impl_->GatherContacts();
  impl_->DeliverContacts();
}

void PhysicsWorld::OnSceneUnloading(Scene& scene) {
  // The scene's own components unregister as it is torn down; contacts with
  // objects that live on end there too, without callbacks into the old scene.
  auto& c = impl_->contacts;
  c.erase(std::remove_if(c.begin(), c.end(),
                         [&](const ContactPair& p) {
                           return &p.a->node().scene() == &scene && &p.b->node().scene() == &scene;
                         }),
          c.end());
}

}  // namespace isl
