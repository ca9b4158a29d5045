// The anim-demo scene: the player's and a bot's rigs side by side, each played
// through its timeline by an AnimDemoActor, under a fixed camera.
#include "content/AnimDemoActor.hpp"
#include "content/AnimGraphs.hpp"
#include "content/Scenes.hpp"
#include "platform/animation/AnimationDriver.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::content {

void BuildAnimDemoScene(Scene& scene) {
  SceneNode& cam = scene.CreateNode("Main Camera");
  cam.set_tag("MainCamera");
  cam.set_localPosition({0, 2.2f, -9});
  cam.LookAt({0, 1, 0});
  SceneNode& ground = scene.CreateNode("Ground");
  ground.set_tag("Ground");

  SceneNode& player = scene.CreateNode("Player");
  player.set_tag("Player");
  player.set_localPosition({-1.5f, 0, 0});
  AddHumanoidRig(player, PlayerAnimGraph());

  SceneNode& bot = scene.CreateNode("Bot");
  bot.set_localPosition({1.5f, 0, 0});
  AddHumanoidRig(bot, BotAnimGraph(), true);

  auto& pa = player.AddComponent<AnimDemoActor>();
  pa.opponent = &bot;
  auto& ba = bot.AddComponent<AnimDemoActor>();
  ba.isBot = true;
  ba.opponent = &player;
}

}  // namespace isl::content
