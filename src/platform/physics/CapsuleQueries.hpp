// Exact capsule and sphere queries against triangles (terrain, meshes) and
// against other spheres and capsules, from closest points between segments
// and triangles. Bullet's general convex casts run GJK per triangle and visit
// a margin of terrain cells around the probe; these visit only the cells and
// triangles the probe's box touches and solve most cases in one or two
// closest-point steps. Only the physics folder includes this.
#pragma once

#include <btBulletCollisionCommon.h>

namespace isl {

/// The points within `radius` of the segment a-b (a sphere when a == b, a
/// point when the radius is 0 too).
struct SegmentProbe {
  btVector3 a, b;
  btScalar radius;
};

struct SweepContact {
  /// Of the motion, 0 to 1.
  btScalar fraction = 1;
  /// From the object towards the probe, unit length, world space.
  btVector3 normal{0, 1, 0};
  /// Where the probe touches the object, world space.
  btVector3 point{0, 0, 0};
};

/// Whether the queries below handle this object's shape for this probe:
/// heightfields and triangle meshes (probes with a radius), spheres and
/// capsules, and boxes for point probes (rays) and spheres. Other shapes go
/// to Bullet.
bool CapsuleQueryHandles(const btCollisionObject& obj, const SegmentProbe& probe);

/// First touch of the probe moved by `motion` (world space) with the object
/// before `best` (a fraction of the motion). Parts of the object the probe
/// overlaps at the start are not hit, as with every sweep.
bool SweepProbe(const btCollisionObject& obj, const SegmentProbe& probe, const btVector3& motion,
                btScalar best, SweepContact& out);

/// Whether the probe starts at least `depth` inside a sphere or capsule
/// shape placed at `world` (false for any other shape). A sweep from there
/// cannot hit that shape: it can only leave it.
bool StartsDeepInside(const btCollisionShape& shape, const btTransform& world,
                      const SegmentProbe& probe, btScalar depth);

/// Widens `push` (per axis, keeping the larger magnitude) by what moves the
/// probe out of each part of the object it overlaps. True when it overlaps.
bool PenetrationPush(const btCollisionObject& obj, const SegmentProbe& probe, btVector3& push);

/// Closest points of segments p1-q1 and p2-q2; returns the squared distance.
btScalar ClosestSegmentSegment(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                               const btVector3& q2, btVector3& c1, btVector3& c2);
/// Closest points of segment p-q and triangle t; returns the squared distance.
btScalar ClosestSegmentTriangle(const btVector3& p, const btVector3& q, const btVector3 (&t)[3],
                                btVector3& onSegment, btVector3& onTriangle);

}  // namespace isl
