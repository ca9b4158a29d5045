/*
 * Gives the node at path "Player" footstep sounds from the sound bank and a slope helper, or does
 * nothing if there is none.
 */
#include "content/PlayerFeet.hpp"

#include "content/SoundBank.hpp"
#include "platform/scene/Scene.hpp"
#include "player/Footsteps.hpp"
#include "player/SlopeController.hpp"

namespace isl::content {

void AddPlayerFeet(Scene& scene) {
  SceneNode* player = scene.FindPath("Player");
  if (!player) return;
  Footsteps& feet = player->AddComponent<Footsteps>();
  feet.stepClips = Sounds(scene.app()).footsteps;
  player->AddComponent<SlopeController>();
}

}  // namespace isl::content
