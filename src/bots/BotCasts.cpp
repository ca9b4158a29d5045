/*
 * Forwards casts to the physics world and translates its result into a BotHit, which spares
 * callers the physics types.
 */
#include "bots/BotCasts.hpp"

#include "platform/app/Application.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"

namespace isl {

namespace {
// Callers that only need a yes or no pass no result. A collider without a rigid body stands in as
// its own body.
void Fill(const RaycastHit& h, BotHit* out) {
  if (!out) return;
  out->point = h.point;
  out->normal = h.normal;
  out->node = h.node;
  out->body = h.rigidbody ? &h.rigidbody->node() : h.node;
}
}  // namespace

bool BotRaycast(Application& app, Vec3 origin, Vec3 direction, float maxDistance, int mask,
                BotHit* hit) {
  RaycastHit h;
  // A miss leaves the caller's BotHit untouched, so it should start out fresh.
  if (!app.System<PhysicsWorld>().Raycast(origin, direction, h, maxDistance, mask)) return false;
  Fill(h, hit);
  return true;
}

bool BotSphereCast(Application& app, Vec3 origin, float radius, Vec3 direction, float maxDistance,
                   int mask, BotHit* hit) {
  RaycastHit h;
  if (!app.System<PhysicsWorld>().SphereCast(origin, radius, direction, h, maxDistance, mask))
    return false;
  Fill(h, hit);
  return true;
}

}  // namespace isl
