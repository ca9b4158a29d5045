#include "player/GenericBehaviour.hpp"

#include "platform/animation/AnimationDriver.hpp"
#include "platform/scene/SceneNode.hpp"
#include "player/BasicBehaviour.hpp"

namespace isl {

int GenericBehaviour::NextCode() {
  // Codes are handed out on the game thread as classes first ask for theirs.
  static int next = 0;
  return ++next;
}

void GenericBehaviour::Awake() {
  behaviourManager = node().GetComponent<BasicBehaviour>();
  speedFloat = AnimationDriver::StringToHash("Speed");
  canSprint = true;
}

}  // namespace isl
