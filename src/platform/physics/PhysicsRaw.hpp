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
/// The same, with the distance from `from` to the closest hit (or -1) and its normal.
float BulletRayDistance(const PhysicsWorld& world, Vec3 from, Vec3 to, Vec3* normal = nullptr);
/// btCollisionWorld::convexSweepTest of a sphere with Bullet's closest-hit callback.
bool BulletSphereSweep(const PhysicsWorld& world, Vec3 from, Vec3 to, float radius);
/// The same with an upright capsule (radius, straight part `cylinder`) centred on the path.
bool BulletCapsuleSweep(const PhysicsWorld& world, Vec3 from, Vec3 to, float radius,
                        float cylinder);
/// Bullet's general sweep (convexSweepTest, closest hit) of the capsule with
/// segment point1-point2 (a sphere when they meet) moved by `motion`: the
/// distance travelled to the hit, or -1; the hit normal in `normal`.
float BulletCapsuleSweepDistance(const PhysicsWorld& world, Vec3 point1, Vec3 point2, float radius,
                                 Vec3 motion, Vec3* normal = nullptr);
/// Bullet's general contact test (contactTest) of the capsule: the push out
/// of its penetrating contacts, the largest along each axis.
Vec3 BulletCapsulePenetration(const PhysicsWorld& world, Vec3 point1, Vec3 point2, float radius);
/// btDiscreteDynamicsWorld::stepSimulation alone.
void BulletStep(PhysicsWorld& world, float dt);
/// Sets every dynamic body's velocity directly on Bullet.
void BulletSetVelocities(PhysicsWorld& world, Vec3 velocity);

}  // namespace isl::raw
