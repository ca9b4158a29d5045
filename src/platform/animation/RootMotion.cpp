#include "platform/animation/RootMotion.hpp"

#include "platform/scene/SceneNode.hpp"

// The physics body is used when the physics runtime is part of the build.
#if __has_include("platform/physics/RigidBody.hpp")
#include "platform/physics/RigidBody.hpp"
#define ISL_ROOT_MOTION_HAS_BODY 1
#endif

namespace isl {

bool MovesByBody(const SceneNode& character) {
#ifdef ISL_ROOT_MOTION_HAS_BODY
  const RigidBody* body = character.GetComponent<RigidBody>();
  return body && body->isActiveAndEnabled();
#else
  (void)character;
  return false;
#endif
}

void ApplyGroundVelocity(SceneNode& character, Vec3 v, float fixedDt) {
  Vec3 ground{v.x, 0, v.z};
#ifdef ISL_ROOT_MOTION_HAS_BODY
  if (RigidBody* body = character.GetComponent<RigidBody>(); body && body->isActiveAndEnabled()) {
    if (body->isKinematic()) {
      body->MovePosition(body->position() + ground * fixedDt);
    } else {
      // Gravity, jumps and landings keep the vertical velocity.
      body->set_velocity({ground.x, body->velocity().y, ground.z});
    }
    return;
  }
#endif
  character.set_position(character.position() + ground * fixedDt);
}

}  // namespace isl
