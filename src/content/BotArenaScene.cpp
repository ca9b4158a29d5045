// The bot arena: a walled meadow where a handful of bots parachute in or
// roam, the player with a weapon rack at the start, and the HUD with the
// bots' warning. Shows the bots' whole life in a few minutes, without the
// plane ride of a match.
#include "bots/BotCensus.hpp"
#include "content/BotCrowd.hpp"
#include "content/CharacterModel.hpp"
#include "content/HudLayout.hpp"
#include "content/LootSpread.hpp"
#include "content/ModelMeshes.hpp"
#include "content/PlayCursor.hpp"
#include "content/PlayerArmament.hpp"
#include "content/PlayerPrefab.hpp"
#include "content/ProfileObjects.hpp"
#include "content/Scenes.hpp"
#include "content/TouchControlsPrefab.hpp"
#include "platform/navigation/NavMeshSurface.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Environment.hpp"
#include "platform/render/MeshFactory.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Scene.hpp"
#include "player/PlayerHealthManager.hpp"

namespace isl::content {

namespace {

void Crate(Scene& scene, SceneNode& parent, Vec3 base, Vec3 size, Color c) {
  SceneNode& n = scene.CreateNode("Cover", &parent);
  n.set_position(base);
  n.AddComponent<MeshRenderer>(MakeBox(size, c), Material{});
  n.AddComponent<BoxCollider>(size, Vec3{0, size.y * 0.5f, 0});
}

}  // namespace

void BuildBotArenaScene(Scene& scene) {
  SceneNode& cam = scene.CreateNode("Main Camera");
  cam.set_tag("MainCamera");
  cam.AddComponent<Camera>().farClipPlane = 800;
  SceneNode& env = scene.CreateNode("Environment");
  Environment& e = env.AddComponent<Environment>();
  e.sea = false;
  e.fogStart = 150;
  e.fogEnd = 500;

  const float size = 180;
  SceneNode& ground = scene.CreateNode("Ground");
  ground.set_tag("Ground");
  ground.set_position({0, -0.5f, 0});
  ground.AddComponent<MeshRenderer>(MakeBox({size, 1, size}, {0.42f, 0.62f, 0.3f}), Material{});
  ground.AddComponent<BoxCollider>(Vec3{size, 1, size});
  scene.CreateNode("Navigation").AddComponent<NavMeshSurface>();
  SceneNode& cover = scene.CreateNode("Covers");
  const Color wood{0.55f, 0.42f, 0.28f}, stone{0.66f, 0.64f, 0.6f};
  const Vec3 crates[] = {{8, 0, 14},   {-10, 0, 22}, {20, 0, 30},  {-24, 0, 40},
                         {4, 0, 44},   {30, 0, 52},  {-8, 0, 60},  {16, 0, 70},
                         {-30, 0, 12}, {36, 0, 18},  {-40, 0, 64}, {42, 0, 76}};
  for (size_t i = 0; i < std::size(crates); ++i)
    Crate(scene, cover, crates[i], i % 3 == 0 ? Vec3{6, 2.6f, 1.2f} : Vec3{2, 1.4f, 2},
          i % 3 == 0 ? stone : wood);

  SceneNode& player = scene.CreateNode("Player");
  player.set_tag("Player");
  player.set_position({0, 0, -20});
  BuildHumanoidCharacter(player);
  player.SetLayerRecursively(8);
  cam.SetPositionAndRotation({0.8f, 2.2f, -24}, Quat::Euler(12, 0, 0));

  SceneNode& gc = BuildGameControllerWithHud(scene);
  BuildTouchControls(scene);
  AddPlayerData(scene);
  BuildTrainingPlayer(scene);
  BuildPlayerArmament(scene);
  // Rounds in every pool, so the first gun taken from the rack can answer.
  if (auto* health = player.GetComponentInChildren<PlayerHealthManager>(true))
    for (int t = 0; t < kBulletTypeCount; ++t)
      health->set_Pool(static_cast<BulletType>(t), PlayerHealthManager::kPoolLimit[size_t(t)]);
  BuildWeaponRack(scene, {0, 0, -17.5f}, -14);  // the practice wall behind the start

  // The bots: three parachute in ahead, three more roam farther off.
  SceneNode* hud = gc.Find("ScreenHUD");
  SceneNode* warning = hud ? &BuildBotWarning(*hud) : nullptr;
  BotEffects effects = BuildBotEffects(scene);
  SceneNode& group = scene.CreateNode("Enemys");
  group.AddComponent<BotCensus>();
  SceneNode& seats = scene.CreateNode("EnemySeats");
  SceneNode& sky = scene.CreateNode("Sky");  // the heading the drops face away from
  sky.set_rotation(Quat::LookRotation({0, 0, -1}));
  struct Spot {
    Vec3 at;
    bool drop;
    float delay;
  };
  const Spot spots[] = {{{-6, 40, 30}, true, 1.0f}, {{10, 40, 36}, true, 2.5f},
                        {{0, 40, 48}, true, 4.0f},  {{-30, 0, 58}, false, 0},
                        {{26, 0, 62}, false, 0},    {{0, 0, 80}, false, 0}};
  int i = 0;
  for (const Spot& s : spots) {
    BotBuild b;
    b.parent = &group;
    b.name = "Bot" + std::to_string(i);
    b.position = s.at;
    b.rotation = Quat::LookRotation({0, 0, -1});
    b.variety = DrawBotVariety(static_cast<unsigned>(i) + 100, s.delay);
    b.effects = effects;
    b.warning = warning;
    b.withDrop = s.drop;
    if (s.drop) {
      SceneNode& seat = scene.CreateNode("Seat" + std::to_string(i), &seats);
      seat.set_position(s.at);
      b.seat = &seat;
      b.plane = &sky;
    }
    BuildBot(scene, b);
    ++i;
  }
  AddMouseCapture(scene);  // the desktop mouse captured while playing; Escape frees it
}

}  // namespace isl::content
