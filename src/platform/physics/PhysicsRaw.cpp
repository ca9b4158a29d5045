/*
 * Answers ray, sweep and penetration questions, steps the world and sets velocities by calling the
 * Bullet world directly. The queries build a temporary shape or ray, pass it to Bullet with a
 * result callback and convert the answer back to the engine's types. Unlike the PhysicsWorld
 * queries, they take no layer mask and skip the Hittable check and the closed-form capsule paths.
 */
#include "platform/physics/PhysicsRaw.hpp"

#include "platform/physics/PhysicsInternal.hpp"

#include <cmath>

namespace isl::raw {

bool BulletRayTest(const PhysicsWorld& world, Vec3 from, Vec3 to) {
  btVector3 a = ToBt(from), b = ToBt(to);
  btCollisionWorld::ClosestRayResultCallback cb(a, b);
  world.impl().world.rayTest(a, b, cb);
  return cb.hasHit();
}

float BulletRayDistance(const PhysicsWorld& world, Vec3 from, Vec3 to, Vec3* normal) {
  btVector3 a = ToBt(from), b = ToBt(to);
  btCollisionWorld::ClosestRayResultCallback cb(a, b);
  world.impl().world.rayTest(a, b, cb);
  // A miss returns -1, since 0 would be a possible distance, and leaves `normal` unwritten.
  if (!cb.hasHit()) return -1;
  if (normal) *normal = FromBt(cb.m_hitNormalWorld).Normalized();
  // The fraction runs from 0 at `from` to 1 at `to`: 0.25 of a 10 unit ray is 2.5.
  return cb.m_closestHitFraction * Distance(from, to);
}

bool BulletSphereSweep(const PhysicsWorld& world, Vec3 from, Vec3 to, float radius) {
  btSphereShape sphere(radius);
  btTransform a = MakeTransform(from, Quat::Identity());
  btTransform b = MakeTransform(to, Quat::Identity());
  btCollisionWorld::ClosestConvexResultCallback cb(a.getOrigin(), b.getOrigin());
  world.impl().world.convexSweepTest(&sphere, a, b, cb, 0);
  return cb.hasHit();
}

bool BulletCapsuleSweep(const PhysicsWorld& world, Vec3 from, Vec3 to, float radius,
                        float cylinder) {
  // `cylinder` is the length between the cap centres, so radius 0.5 and cylinder 1 stand 2 high,
  // upright along y.
  btCapsuleShape capsule(radius, cylinder);
  btTransform a = MakeTransform(from, Quat::Identity());
  btTransform b = MakeTransform(to, Quat::Identity());
  btCollisionWorld::ClosestConvexResultCallback cb(a.getOrigin(), b.getOrigin());
  world.impl().world.convexSweepTest(&capsule, a, b, cb, 0);
  return cb.hasHit();
}

namespace {
// A capsule shape along point1-point2 and its pose (Bullet's capsule runs along local y).
struct CapsulePose {
  btCapsuleShape shape;
  btTransform pose;
  // Below 1e-5 the segment has no usable direction, so the pose keeps the identity rotation and
  // the shape is practically a sphere.
  CapsulePose(Vec3 p1, Vec3 p2, float r)
      : shape(r, (p2 - p1).Length()),
        pose(MakeTransform((p1 + p2) * 0.5f,
                           (p2 - p1).Length() > 1e-5f
                               ? Quat::FromToRotation(Vec3::Up(), (p2 - p1).Normalized())
                               : Quat::Identity())) {}
};
}  // namespace

float BulletCapsuleSweepDistance(const PhysicsWorld& world, Vec3 point1, Vec3 point2, float radius,
                                 Vec3 motion, Vec3* normal) {
  CapsulePose c(point1, point2, radius);
  btTransform to = c.pose;
  // Only the origin moves; the rotation stays that of the start pose.
  to.setOrigin(c.pose.getOrigin() + ToBt(motion));
  btCollisionWorld::ClosestConvexResultCallback cb(c.pose.getOrigin(), to.getOrigin());
  world.impl().world.convexSweepTest(&c.shape, c.pose, to, cb, 0);
  if (!cb.hasHit()) return -1;
  if (normal) *normal = FromBt(cb.m_hitNormalWorld).Normalized();
  return cb.m_closestHitFraction * motion.Length();
}

Vec3 BulletCapsulePenetration(const PhysicsWorld& world, Vec3 point1, Vec3 point2, float radius) {
  struct Cb : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe;
    btVector3 push{0, 0, 0};
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      if (cp.getDistance() >= 0) return 0;
      btVector3 n = w0->getCollisionObject() == probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
      btVector3 want = n * -cp.getDistance();
      // Per axis the larger magnitude wins: pushes (0, 0.2, 0) and (0.1, 0.15, 0) give (0.1, 0.2,
      // 0), not a sum.
      for (int k = 0; k < 3; ++k)
        if (std::fabs(want[k]) > std::fabs(push[k])) push[k] = want[k];
      return 0;
    }
  } cb;
  CapsulePose c(point1, point2, radius);
  btCollisionObject probe;
  probe.setCollisionShape(&c.shape);
  probe.setWorldTransform(c.pose);
  // Must be set before contactTest, because the callback compares against it to choose the
  // normal's sign.
  cb.probe = &probe;
  world.impl().world.contactTest(&probe, cb);
  return FromBt(cb.push);
}

void BulletStep(PhysicsWorld& world, float dt) {
  // With zero substeps allowed, Bullet advances once by exactly dt instead of saving up time for
  // fixed steps.
  world.impl().world.stepSimulation(dt, 0, dt);
}

void BulletSetVelocities(PhysicsWorld& world, Vec3 velocity) {
  for (auto& b : world.impl().bodies)
    if (!b->body->isKinematic()) {
      b->rb->setLinearVelocity(ToBt(velocity));
      // Setting a velocity does not wake a sleeping body, so it is activated as well.
      b->rb->activate(true);
    }
}

}  // namespace isl::raw
