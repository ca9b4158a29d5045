#include "platform/animation/RootMotion.hpp"

#include "platform/scene/SceneNode.hpp"

namespace isl {

void ApplyGroundVelocity(SceneNode& character, Vec3 v, float fixedDt) {
  character.set_position(character.position() + Vec3{v.x, 0, v.z} * fixedDt);
}

}  // namespace isl
