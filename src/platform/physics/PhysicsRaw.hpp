// Bare Bullet calls on a world's own objects, without the runtime's layers,
// filters, sync or contact delivery. Benchmarks use them to show the
// runtime's overhead as a ratio against the library alone.
#pragma once

#include "platform/core/Math.hpp"

namespace isl {
class PhysicsWorld;
}

namespace isl::raw {

/// btCollisionWorld::rayTest with Bullet's closest-hit callback.
bool BulletRayTest(const PhysicsWorld& world, Vec3 from, Vec3 to);
/// btCollisionWorld::convexSweepTest of a sphere with Bullet's closest-hit callback.
bool BulletSphereSweep(const PhysicsWorld& world, Vec3 from, Vec3 to, float radius);
/// The same with an upright capsule (radius, straight part `cylinder`) centred on the path.
bool BulletCapsuleSweep(const PhysicsWorld& world, Vec3 from, Vec3 to, float radius,
                        float cylinder);
/// btDiscreteDynamicsWorld::stepSimulation alone.
void BulletStep(PhysicsWorld& world, float dt);
/// Sets every dynamic body's velocity directly on Bullet.
void BulletSetVelocities(PhysicsWorld& world, Vec3 velocity);

}  // namespace isl::raw
