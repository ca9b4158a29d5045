/*
 * Opposes the camera's view direction, regardless of where either object stands.
 */
#include "zone/LookAtCamera.hpp"

#include "platform/scene/SceneNode.hpp"

namespace isl {

void LookAtCamera::Start() {
  if (SceneNode* cam = Camera.get()) node().set_rotation(Quat::LookRotation(-cam->forward()));
}

}  // namespace isl
