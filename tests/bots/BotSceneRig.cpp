// The animation side of the arena (kept out of the file with the physics headers).
#include "BotScene.hpp"
#include "content/AnimGraphs.hpp"
#include "platform/animation/AnimationDriver.hpp"

namespace isl::test {

void AddPlayerRig(SceneNode& player) {
  content::AddHumanoidRig(player, content::PlayerAnimGraph());
}

void BotFixture::PlayerFires() {
  player->GetComponent<AnimationDriver>()->Play("rifle_shot", 4);
}

}  // namespace isl::test
