/*
 * Forwards ray and sphere casts to the physics world and copies the result into a ProbeHit, which
 * keeps the physics types out of the callers. The world is looked up on each call, and without one
 * a cast counts as a miss.
 */
#include "player/CharacterProbes.hpp"

#include "platform/app/Application.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace isl::probes {

namespace {
void Copy(const RaycastHit& from, ProbeHit& to) {
  to.point = from.point;
  to.normal = from.normal;
  to.distance = from.distance;
  to.node = from.node;
}
}  // namespace

// On a miss hit is left unchanged, so its fields describe this cast only after a true result.
bool Ray(Application& app, Vec3 origin, Vec3 direction, float maxDistance, int32_t mask,
         ProbeHit& hit) {
  PhysicsWorld* world = app.FindSystem<PhysicsWorld>();
  RaycastHit h;
  if (!world || !world->Raycast(origin, direction, h, maxDistance, mask)) return false;
  Copy(h, hit);
  return true;
}

bool Sphere(Application& app, Vec3 origin, float radius, Vec3 direction, float maxDistance,
            int32_t mask, ProbeHit& hit) {
  PhysicsWorld* world = app.FindSystem<PhysicsWorld>();
  RaycastHit h;
  if (!world || !world->SphereCast(origin, radius, direction, h, maxDistance, mask)) return false;
  Copy(h, hit);
  return true;
}

Vec3 Gravity(Application& app) {
  PhysicsWorld* world = app.FindSystem<PhysicsWorld>();
  return world ? world->gravity() : Vec3{0, -9.81f, 0};
}

}  // namespace isl::probes
