// Ray casts, shape sweeps and overlap tests. Closest hit only; triggers,
// disabled colliders and layers outside the mask are skipped.
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btSubSimplexConvexCast.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <cmath>
#include <type_traits>

#include "platform/physics/CapsuleQueries.hpp"
#include "platform/physics/HeightfieldShape.hpp"
#include "platform/physics/PhysicsInternal.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

namespace {

// Whether a Bullet object can be hit at all. A body counts when one of its
// colliders is in the mask (each hit is still checked against its own
// collider's layer): a character's probe starts inside its own body, and
// sweeping that body's shape only to throw every hit away is the dearest
// query there is.
bool Hittable(const btCollisionObject* o, LayerMask mask, bool triggers) {
  if (o->getUserIndex() == kObjectCollider) {
    auto* p = static_cast<const ColliderProxy*>(o->getUserPointer());
    if (p->trigger && !triggers) return false;
    return InMask(*p->collider, mask);
  }
  if (o->getUserIndex() == kObjectBody) {
    for (const ColliderProxy* c : static_cast<const BodyProxy*>(o->getUserPointer())->children)
      if (InMask(*c->collider, mask)) return true;
    return false;
  }
  return false;
}

// For a body's compound the child index; for meshes and terrain the triangle
// index, which ResolveCollider does not need.
int ChildIndex(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) {
  if (o->getUserIndex() != kObjectBody || !info) return 0;
  return info->m_triangleIndex;
}

struct RayCallback : btCollisionWorld::RayResultCallback {
  LayerMask mask;
  btVector3 from, to;
  btVector3 normal, point;
  Collider* collider = nullptr;

  RayCallback(btVector3 f, btVector3 t, LayerMask m) : mask(m), from(f), to(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Hittable(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, false);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    Collider* c =
        ResolveCollider(r.m_collisionObject, ChildIndex(r.m_collisionObject, r.m_localShapeInfo));
    if (!c || !InMask(*c, mask)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    collider = c;
    normal = normalInWorld
                 ? r.m_hitNormalLocal
                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    point.setInterpolate3(from, to, r.m_hitFraction);
    return r.m_hitFraction;
  }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  LayerMask mask;
  btVector3 normal, point;
  Collider* collider = nullptr;

  explicit SweepCallback(LayerMask m) : mask(m) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Hittable(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, false);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    // Touching at the very start: an overlap, not a hit along the way.
    if (r.m_hitFraction <= 0 || r.m_hitFraction >= m_closestHitFraction)
      return m_closestHitFraction;
    Collider* c = ResolveCollider(r.m_hitCollisionObject,
                                  ChildIndex(r.m_hitCollisionObject, r.m_localShapeInfo));
    if (!c || !InMask(*c, mask)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    collider = c;
    normal = normalInWorld
                 ? r.m_hitNormalLocal
                 : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    point = r.m_hitPointLocal;  // world space in sweeps
    return r.m_hitFraction;
  }
};

void FillHit(RaycastHit& hit, Collider* c, const btVector3& point, const btVector3& normal,
             float distance) {
  hit.point = FromBt(point);
  hit.normal = FromBt(normal).Normalized();
  hit.distance = distance;
  hit.collider = c;
  hit.node = &c->node();
  hit.rigidbody = c->attachedRigidbody();
}

bool ValidCast(Vec3 direction, float maxDistance) {
  return maxDistance > 0 && std::isfinite(maxDistance) && direction.SqrLength() > 1e-12f;
}

// Broadphase walks over both of Bullet's trees with the world's own stack.
template <class Fn>
struct LeafVisitor : btDbvt::ICollide {
  Fn* fn;
  explicit LeafVisitor(Fn& f) : fn(&f) {}
  void Process(const btDbvtNode* leaf) override {
    (*fn)(static_cast<const btCollisionObject*>(
        static_cast<btBroadphaseProxy*>(leaf->data)->m_clientObject));
  }
};

/// Objects whose broadphase boxes meet [lo, hi].
template <class Fn>
void ForEachInBox(const PhysicsWorld::Impl& impl, const btVector3& lo, const btVector3& hi,
                  Fn&& fn) {
  LeafVisitor<std::remove_reference_t<Fn>> visit(fn);
  btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
  for (const btDbvt& tree : impl.broadphase.m_sets)
    if (tree.m_root) tree.collideTVNoStackAlloc(tree.m_root, box, impl.queryStack, visit);
}

/// Objects whose broadphase boxes the box [lo, hi] (about the origin) meets
/// when carried from `from` to `to`.
template <class Fn>
void ForEachAlong(const PhysicsWorld::Impl& impl, const btVector3& from, const btVector3& to,
                  const btVector3& lo, const btVector3& hi, Fn&& fn) {
  btVector3 d = to - from;
  btVector3 dir = d.fuzzyZero() ? btVector3(0, 0, 0) : d.normalized();
  btVector3 inv;
  unsigned signs[3];
  for (int i = 0; i < 3; ++i) {
    inv[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
    signs[i] = inv[i] < 0;
  }
  LeafVisitor<std::remove_reference_t<Fn>> visit(fn);
  for (const btDbvt& tree : impl.broadphase.m_sets)
    if (tree.m_root)
      tree.rayTestInternal(tree.m_root, from, to, inv, signs, dir.dot(d), lo, hi, impl.queryStack,
                           visit);
}

// Sweep against the triangles of terrain and meshes, in their local frame,
// with Bullet's sub-simplex convex cast (one GJK ray cast per triangle; the
// general sweep runs conservative advancement per triangle, several times dearer).
struct TriangleSweep : btTriangleCallback {
  const btConvexShape* shape;
  btTransform from, to;
  btScalar best = 1;
  btVector3 normal{0, 1, 0}, point{0, 0, 0};
  int triangle = -1;
  bool hit = false;
  void processTriangle(btVector3* tri, int /*partId*/, int index) override {
    btTriangleShape t(tri[0], tri[1], tri[2]);
    t.setMargin(0);
    btVoronoiSimplexSolver simplex;
    btSubsimplexConvexCast cast(shape, &t, &simplex);
    btConvexCast::CastResult r;
    r.m_fraction = best;
    btTransform id = btTransform::getIdentity();
    if (!cast.calcTimeOfImpact(from, to, id, id, r)) return;
    if (r.m_fraction <= 0 || r.m_fraction >= best) return;
    btVector3 motion = to.getOrigin() - from.getOrigin();
    btVector3 n = r.m_normal;
    if (n.length2() < 1e-12f) return;
    n.normalize();
    if (n.dot(motion) > 0) n = -n;  // face the sweep
    best = r.m_fraction;
    normal = n;
    point = r.m_hitPoint;
    triangle = index;
    hit = true;
  }
};

// Whether a sweep starts well inside every collider of this body in the
// mask, each a sphere or a capsule (a character's probe from within its own
// capsule). Bullet's cast would find each overlapping at the start, which a
// sweep does not report, by running its deepest-penetration solver first.
// The margin keeps clear of the cases where that solver could judge touching.
bool StartsInsideBody(const btCollisionObject& obj, const SegmentProbe& probe, LayerMask mask) {
  if (obj.getUserIndex() != kObjectBody) return false;
  auto* b = static_cast<const BodyProxy*>(obj.getUserPointer());
  const btCompoundShape* compound = b->compound.get();
  if (!compound || compound != obj.getCollisionShape() ||
      compound->getNumChildShapes() != static_cast<int>(b->children.size()))
    return false;
  constexpr btScalar kDepth = 0.05f;
  bool any = false;
  for (int i = 0; i < compound->getNumChildShapes(); ++i) {
    if (!InMask(*b->children[i]->collider, mask)) continue;
    if (!StartsDeepInside(*compound->getChildShape(i),
                          obj.getWorldTransform() * compound->getChildTransform(i), probe, kDepth))
      return false;
    any = true;
  }
  return any;
}

bool Sweep(const PhysicsWorld::Impl& impl, const btConvexShape& shape, const SegmentProbe& probe,
           Vec3 origin, Quat rot, Vec3 direction, RaycastHit& hit, float maxDistance,
           LayerMask mask) {
  if (!ValidCast(direction, maxDistance)) return false;
  Vec3 dir = direction.Normalized();
  btTransform from = MakeTransform(origin, rot);
  btTransform to = MakeTransform(origin + dir * maxDistance, rot);
  btVector3 motion = to.getOrigin() - from.getOrigin();
  SweepCallback cb(mask);
  auto visit = [&](const btCollisionObject* obj) {
    if (!Hittable(obj, mask, false)) return;
    const btCollisionShape* target = obj->getCollisionShape();
    if (CapsuleQueryHandles(*obj, probe)) {
      // Exact and cheap for triangles, spheres and capsules.
      SweepContact c;
      if (!SweepProbe(*obj, probe, motion, cb.m_closestHitFraction, c)) return;
      Collider* col = ResolveCollider(obj, 0);
      if (!col || !InMask(*col, mask)) return;
      cb.m_closestHitFraction = c.fraction;
      cb.collider = col;
      cb.normal = c.normal;
      cb.point = c.point;
    } else if (target->isConcave()) {
      btTransform inv = obj->getWorldTransform().inverse();
      TriangleSweep ts;
      ts.shape = &shape;
      ts.from = inv * from;
      ts.to = inv * to;
      ts.best = cb.m_closestHitFraction;
      btVector3 a0, a1, b0, b1;
      shape.getAabb(ts.from, a0, a1);
      shape.getAabb(ts.to, b0, b1);
      a0.setMin(b0);
      a1.setMax(b1);
      static_cast<const btConcaveShape*>(target)->processAllTriangles(&ts, a0, a1);
      if (!ts.hit) return;
      btCollisionWorld::LocalShapeInfo info{-1, ts.triangle};
      btVector3 n = obj->getWorldTransform().getBasis() * ts.normal;
      btVector3 p = obj->getWorldTransform() * ts.point;
      btCollisionWorld::LocalConvexResult res(const_cast<btCollisionObject*>(obj), &info, n, p,
                                              ts.best);
      cb.addSingleResult(res, true);
    } else if (!StartsInsideBody(*obj, probe, mask)) {
      btCollisionWorld::objectQuerySingle(&shape, from, to, const_cast<btCollisionObject*>(obj),
                                          target, obj->getWorldTransform(), cb, 0);
    }
  };
  // Broadphase: the shape's box (about its origin) carried along the path;
  // a short sweep (a character's step) just takes the box around the whole move.
  btVector3 lo, hi;
  shape.getAabb(btTransform(from.getBasis(), btVector3(0, 0, 0)), lo, hi);
  if (motion.length2() <= (hi - lo).length2()) {
    btVector3 a = from.getOrigin(), b = to.getOrigin();
    btVector3 boxLo = a, boxHi = a;
    boxLo.setMin(b);
    boxHi.setMax(b);
    ForEachInBox(impl, boxLo + lo, boxHi + hi, visit);
  } else {
    ForEachAlong(impl, from.getOrigin(), to.getOrigin(), lo, hi, visit);
  }
  if (!cb.collider) return false;
  FillHit(hit, cb.collider, cb.point, cb.normal, cb.m_closestHitFraction * maxDistance);
  return true;
}

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                           LayerMask mask) const {
  if (!ValidCast(direction, maxDistance)) return false;
  btVector3 from = ToBt(origin);
  btVector3 to = ToBt(origin + direction.Normalized() * maxDistance);
  RayCallback cb(from, to, mask);
  btTransform rayFrom(btQuaternion::getIdentity(), from), rayTo(btQuaternion::getIdentity(), to);
  btVector3 zero(0, 0, 0);
  const SegmentProbe point{from, from, 0};
  ForEachAlong(*impl_, from, to, zero, zero, [&](const btCollisionObject* obj) {
    if (!Hittable(obj, mask, false)) return;
    const btCollisionShape* shape = obj->getCollisionShape();
    if (shape->getShapeType() == TERRAIN_SHAPE_PROXYTYPE) {
      // Our own cell walk: Bullet's visits a ring of cells around each step.
      btTransform inv = obj->getWorldTransform().inverse();
      btScalar fraction;
      btVector3 normal;
      if (!static_cast<const HeightfieldShape*>(shape)->Raycast(inv * from, inv * to, fraction,
                                                                normal))
        return;
      btCollisionWorld::LocalShapeInfo info{-1, -1};
      btCollisionWorld::LocalRayResult r(obj, &info, normal, fraction);
      cb.addSingleResult(r, false);
      return;
    }
    if (CapsuleQueryHandles(*obj, point)) {
      // Spheres, capsules and boxes in closed form, not by GJK.
      SweepContact c;
      if (!SweepProbe(*obj, point, to - from, cb.m_closestHitFraction, c)) return;
      btCollisionWorld::LocalShapeInfo info{-1, -1};
      btCollisionWorld::LocalRayResult r(obj, &info, c.normal, c.fraction);
      cb.addSingleResult(r, true);
      return;
    }
    btCollisionWorld::rayTestSingle(rayFrom, rayTo, const_cast<btCollisionObject*>(obj),
                                    obj->getCollisionShape(), obj->getWorldTransform(), cb);
  });
  if (!cb.collider) return false;
  FillHit(hit, cb.collider, cb.point, cb.normal, cb.m_closestHitFraction * maxDistance);
  return true;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) const {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, mask);
}

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                              float maxDistance, LayerMask mask) const {
  btScalar r = std::max(1e-4f, radius);
  btSphereShape sphere(r);
  SegmentProbe probe{ToBt(origin), ToBt(origin), r};
  return Sweep(*impl_, sphere, probe, origin, Quat::Identity(), direction, hit, maxDistance, mask);
}

bool PhysicsWorld::CapsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction,
                               RaycastHit& hit, float maxDistance, LayerMask mask) const {
  Vec3 axis = point2 - point1;
  float len = axis.Length();
  if (len < 1e-5f) return SphereCast(point1, radius, direction, hit, maxDistance, mask);
  btScalar r = std::max(1e-4f, radius);
  btCapsuleShape capsule(r, len);
  // Bullet's capsule runs along its local y axis.
  Quat rot = Quat::FromToRotation(Vec3::Up(), axis / len);
  SegmentProbe probe{ToBt(point1), ToBt(point2), r};
  return Sweep(*impl_, capsule, probe, (point1 + point2) * 0.5f, rot, direction, hit, maxDistance,
               mask);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask mask,
                                                   bool includeTriggers) const {
  struct Cb : btCollisionWorld::ContactResultCallback {
    LayerMask mask;
    bool triggers;
    std::vector<Collider*> found;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return Hittable(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
      if (cp.getDistance() > 0) return 0;
      // The query sphere is one side; the other is ours.
      bool firstIsOurs = IsOurs(w0->getCollisionObject());
      const btCollisionObject* o =
          firstIsOurs ? w0->getCollisionObject() : w1->getCollisionObject();
      int idx = firstIsOurs ? i0 : i1;
      Collider* c = ResolveCollider(o, o->getUserIndex() == kObjectBody ? idx : 0);
      if (c && InMask(*c, mask) && std::find(found.begin(), found.end(), c) == found.end())
        found.push_back(c);
      return 0;
    }
  } cb;
  cb.mask = mask;
  cb.triggers = includeTriggers;
  btSphereShape sphere(std::max(1e-4f, radius));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(MakeTransform(center, Quat::Identity()));
  impl_->world.contactTest(&probe, cb);
  return cb.found;
}

Vec3 PhysicsWorld::ComputePenetration(Vec3 point1, Vec3 point2, float radius,
                                      LayerMask mask) const {
  struct Cb : btCollisionWorld::ContactResultCallback {
    LayerMask mask;
    const btCollisionObject* probe;
    btVector3 push{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return Hittable(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, false);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
      if (cp.getDistance() >= 0) return 0;
      bool probeFirst = w0->getCollisionObject() == probe;
      const btCollisionObject* o = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
      int idx = probeFirst ? i1 : i0;
      Collider* c = ResolveCollider(o, o->getUserIndex() == kObjectBody ? idx : 0);
      if (!c || !InMask(*c, mask)) return 0;
      // The normal points from the second object to the first.
      btVector3 n = probeFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
      btVector3 want = n * -cp.getDistance();
      // Keep the largest push along each axis: overlapping contacts of one
      // surface (neighbouring triangles) must not add up.
      for (int k = 0; k < 3; ++k)
        if (std::fabs(want[k]) > std::fabs(push[k])) push[k] = want[k];
      return 0;
    }
  } cb;
  Vec3 axis = point2 - point1;
  float len = axis.Length();
  btScalar r = std::max(1e-4f, radius);
  btCapsuleShape capsule(r, len);
  Quat rot = len > 1e-5f ? Quat::FromToRotation(Vec3::Up(), axis / len) : Quat::Identity();
  btCollisionObject probe;
  probe.setCollisionShape(&capsule);
  probe.setWorldTransform(MakeTransform((point1 + point2) * 0.5f, rot));
  cb.mask = mask;
  cb.probe = &probe;
  SegmentProbe segment{ToBt(point1), ToBt(point2), r};
  btVector3 lo = segment.a, hi = segment.a;
  lo.setMin(segment.b);
  hi.setMax(segment.b);
  btVector3 pad(r, r, r);
  ForEachInBox(*impl_, lo - pad, hi + pad, [&](const btCollisionObject* obj) {
    if (!Hittable(obj, mask, false)) return;
    if (CapsuleQueryHandles(*obj, segment)) {
      Collider* c = ResolveCollider(obj, 0);
      if (c && InMask(*c, mask)) PenetrationPush(*obj, segment, cb.push);
    } else {
      impl_->world.contactPairTest(&probe, const_cast<btCollisionObject*>(obj), cb);
    }
  });
  return FromBt(cb.push);
}

bool PhysicsWorld::CheckSphere(Vec3 center, float radius, LayerMask mask) const {
  return !OverlapSphere(center, radius, mask, false).empty();
}

}  // namespace isl
