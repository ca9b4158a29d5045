/*
 * Turns one downward ray into a ground distance, with -1 for a miss because 0 can be a real hit
 * distance.
 */
#include "plane/DropProbes.hpp"

#include "platform/app/Application.hpp"
#include "platform/physics/Layers.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace isl {

float GroundDistanceBelow(Application& app, Vec3 origin, float maxDistance) {
  constexpr LayerMask kGround = Layers::kDefaultRaycast & ~Layers::Bit(Layers::Player);
  RaycastHit hit;
  if (!app.System<PhysicsWorld>().Raycast(origin, Vec3::Down(), hit, maxDistance, kGround))
    return -1;
  return hit.distance;
}

}  // namespace isl
