#include "platform/physics/PhysicsRaw.hpp"

#include "platform/physics/PhysicsInternal.hpp"

namespace isl::raw {

bool BulletRayTest(const PhysicsWorld& world, Vec3 from, Vec3 to) {
  btVector3 a = ToBt(from), b = ToBt(to);
  btCollisionWorld::ClosestRayResultCallback cb(a, b);
  world.impl().world.rayTest(a, b, cb);
  return cb.hasHit();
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
  btCapsuleShape capsule(radius, cylinder);
  btTransform a = MakeTransform(from, Quat::Identity());
  btTransform b = MakeTransform(to, Quat::Identity());
  btCollisionWorld::ClosestConvexResultCallback cb(a.getOrigin(), b.getOrigin());
  world.impl().world.convexSweepTest(&capsule, a, b, cb, 0);
  return cb.hasHit();
}

void BulletStep(PhysicsWorld& world, float dt) {
  world.impl().world.stepSimulation(dt, 0, dt);
}

void BulletSetVelocities(PhysicsWorld& world, Vec3 velocity) {
  for (auto& b : world.impl().bodies)
    if (!b->body->isKinematic()) {
      b->rb->setLinearVelocity(ToBt(velocity));
      b->rb->activate(true);
    }
}

}  // namespace isl::raw
