// GoogleLoginManager: signs the player in to the game-services platform on
// its first frame and writes the outcome to the log. Nothing else reads it;
// the cloud save uses its own anonymous account.
#pragma once

#include "platform/scene/Behaviour.hpp"

namespace isl {

class GoogleLoginManager : public Behaviour {
 public:
  ISL_CLONEABLE(GoogleLoginManager)
  void Start() override;
};

}  // namespace isl
