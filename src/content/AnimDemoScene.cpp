// The anim-demo scene: the player's and a bot's rigs side by side, each played
// through its timeline by an AnimDemoActor, under a fixed camera.
#include "content/AnimDemoActor.hpp"
#include "content/AnimGraphs.hpp"
#include "content/Scenes.hpp"
#include "platform/animation/AnimationDriver.hpp"
#include "platform/animation/Skeleton.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Environment.hpp"
#include "platform/render/MeshFactory.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Scene.hpp"

namespace isl::content {

namespace {

struct Outfit {
  Color shirt, trousers, skin, shoes;
};

// Simple limbs on the bone nodes, so the poses can be watched before the
// characters get their real meshes.
void DressBones(Scene& scene, Skeleton& sk, const Outfit& o) {
  struct Part {
    HumanBone bone;
    float radius;
    int look;  // 0 shirt, 1 trousers, 2 skin, 3 shoes
  };
  const Part parts[] = {
      {HumanBone::Hips, 0.15f, 1},           {HumanBone::Spine, 0.15f, 0},
      {HumanBone::Chest, 0.17f, 0},          {HumanBone::Neck, 0.05f, 2},
      {HumanBone::Head, 0.11f, 2},           {HumanBone::LeftUpperArm, 0.055f, 0},
      {HumanBone::LeftLowerArm, 0.045f, 2},  {HumanBone::LeftHand, 0.04f, 2},
      {HumanBone::RightUpperArm, 0.055f, 0}, {HumanBone::RightLowerArm, 0.045f, 2},
      {HumanBone::RightHand, 0.04f, 2},      {HumanBone::LeftUpperLeg, 0.08f, 1},
      {HumanBone::LeftLowerLeg, 0.06f, 1},   {HumanBone::RightUpperLeg, 0.08f, 1},
      {HumanBone::RightLowerLeg, 0.06f, 1},
  };
  const Color looks[] = {o.shirt, o.trousers, o.skin, o.shoes};
  for (const Part& part : parts) {
    SceneNode* bone = sk.GetBone(part.bone);
    float len = sk.BoneLength(part.bone);
    // Limbs hang along -y, the spine and head rise along +y.
    bool up = part.bone <= HumanBone::Head;
    SceneNode& m = scene.CreateNode("Mesh", bone);
    m.set_localPosition({0, (up ? 0.5f : -0.5f) * len, 0});
    m.AddComponent<MeshRenderer>(
        MakeCapsule(part.radius, std::max(len, 2 * part.radius), 10, 6, looks[part.look]),
        Material{});
  }
  for (HumanBone foot : {HumanBone::LeftFoot, HumanBone::RightFoot}) {
    SceneNode& m = scene.CreateNode("Mesh", sk.GetBone(foot));
    m.set_localPosition({0, -0.05f, 0.06f});
    m.AddComponent<MeshRenderer>(MakeBox({0.1f, 0.07f, 0.25f}, o.shoes), Material{});
  }
}

}  // namespace

void BuildAnimDemoScene(Scene& scene) {
  SceneNode& cam = scene.CreateNode("Main Camera");
  cam.set_tag("MainCamera");
  cam.set_localPosition({0, 2.2f, -9});
  cam.LookAt({0, 1, 0});
  cam.AddComponent<Camera>().fieldOfView = 50;
  SceneNode& ground = scene.CreateNode("Ground");
  ground.set_tag("Ground");
  ground.AddComponent<Environment>().seaLevel = -2;  // a meadow, not a beach
  ground.AddComponent<MeshRenderer>(MakePlane(200, 200, 1, {0.42f, 0.6f, 0.3f}), Material{});

  SceneNode& player = scene.CreateNode("Player");
  player.set_tag("Player");
  player.set_localPosition({-1.5f, 0, 0});
  AddHumanoidRig(player, PlayerAnimGraph());
  DressBones(
      scene, *player.GetComponent<Skeleton>(),
      {{0.2f, 0.45f, 0.75f}, {0.25f, 0.27f, 0.32f}, {0.93f, 0.76f, 0.6f}, {0.15f, 0.12f, 0.1f}});

  SceneNode& bot = scene.CreateNode("Bot");
  bot.set_localPosition({1.5f, 0, 0});
  AddHumanoidRig(bot, BotAnimGraph(), true);
  DressBones(
      scene, *bot.GetComponent<Skeleton>(),
      {{0.55f, 0.5f, 0.3f}, {0.35f, 0.33f, 0.22f}, {0.75f, 0.55f, 0.42f}, {0.1f, 0.1f, 0.1f}});

  auto& pa = player.AddComponent<AnimDemoActor>();
  pa.opponent = &bot;
  auto& ba = bot.AddComponent<AnimDemoActor>();
  ba.isBot = true;
  ba.opponent = &player;
}

}  // namespace isl::content
