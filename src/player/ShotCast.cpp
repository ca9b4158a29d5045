/*
 * Runs one physics ray cast and copies the result into a ShotHit; on a miss `out` keeps whatever
 * it held, so callers must check the return value first.
 */
#include "player/ShotCast.hpp"

#include "platform/app/Application.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"

namespace isl {

bool CastShot(Application& app, Vec3 origin, Vec3 direction, float range, int32_t mask,
              ShotHit& out) {
  RaycastHit hit;
  if (!app.System<PhysicsWorld>().Raycast(origin, direction, hit, range, mask)) return false;
  out.point = hit.point;
  out.normal = hit.normal;
  out.node = hit.node;
  out.body = hit.rigidbody ? &hit.rigidbody->node() : nullptr;
  return true;
}

}  // namespace isl
