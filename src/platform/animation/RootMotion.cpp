/*
 * Moves a character over the ground by the first means that applies: a kinematic body's position,
 * a dynamic body's velocity, or the node itself. A body that is inactive or disabled counts as
 * none.
 */
#include "platform/animation/RootMotion.hpp"

#include "platform/physics/RigidBody.hpp"
#include "platform/scene/SceneNode.hpp"

namespace isl {

bool MovesByBody(const SceneNode& character) {
  const RigidBody* body = character.GetComponent<RigidBody>();
  return body && body->isActiveAndEnabled();
}

void ApplyGroundVelocity(SceneNode& character, Vec3 v, float fixedDt) {
  Vec3 ground{v.x, 0, v.z};
  if (RigidBody* body = character.GetComponent<RigidBody>(); body && body->isActiveAndEnabled()) {
    if (body->isKinematic()) {
      // The step's distance is worked out here: 2 m/s over 0.02 s moves 0.04 m.
      body->MovePosition(body->position() + ground * fixedDt);
    } else {
      // Gravity, jumps and landings keep the vertical velocity.
      body->set_velocity({ground.x, body->velocity().y, ground.z});
    }
    return;
  }
  character.set_position(character.position() + ground * fixedDt);
}

}  // namespace isl
