#include "content/BotCrowd.hpp"

#include <algorithm>
#include <cmath>

#include "bots/AIController.hpp"
#include "bots/AIParachute.hpp"
#include "bots/AIPlaneJump.hpp"
#include "bots/BotCensus.hpp"
#include "bots/BotSettings.hpp"
#include "content/AnimGraphs.hpp"
#include "content/CharacterModel.hpp"
#include "content/IslandBuilder.hpp"
#include "content/IslandGenerator.hpp"
#include "content/ItemModels.hpp"
#include "content/PrefabLibrary.hpp"
#include "content/SoundBank.hpp"
#include "platform/animation/AimSolver.hpp"
#include "platform/animation/AnimationDriver.hpp"
#include "platform/animation/Skeleton.hpp"
#include "platform/app/Application.hpp"
#include "platform/core/Random.hpp"
#include "platform/navigation/NavAgent.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiKit.hpp"

namespace isl::content {

namespace {

constexpr int kUiLayer = 5;
constexpr int kBotsLayer = 10;

// Firing fields by weapon: rounds, pace and damage shaped like the gun the
// bot carries, within the same budget of about 110 shots.
struct BotGun {
  float Mag, MagSize, bullets;
  float miniShootTime, MaxShootTime;
  int Demage;
  float accuracyScale;
};
constexpr BotGun kGuns[5] = {
    {10, 15, 90, 0.3f, 1.6f, 9, 1.1f},    // pistol
    {10, 25, 100, 0.15f, 1.1f, 7, 1.2f},  // submachine gun
    {10, 20, 100, 0.2f, 1.5f, 10, 1.0f},  // assault rifle
    {5, 10, 60, 0.6f, 2.6f, 22, 0.7f},    // marksman rifle
    {6, 8, 40, 0.5f, 2.2f, 18, 1.4f},     // shotgun
};

AudioClipPtr ShotSound(const SoundBank& s, int weapon) {
  switch (weapon) {
    case 0:
      return s.pistolShot;
    case 1:
      return s.smgShot;
    case 3:
      return s.sniperShot;
    case 4:
      return s.shotgunShot;
    default:
      return s.rifleShot;
  }
}

ParticleSystem& AddBurst(SceneNode& n, Color from, Color to, float speed, float size, float life,
                         bool additive, float gravity) {
  ParticleSystem& ps = n.AddComponent<ParticleSystem>();
  ps.playOnAwake = false;
  ps.startSpeed = speed;
  ps.startSize = size;
  ps.endSize = size * 0.3f;
  ps.startLifetime = life;
  ps.startColor = from;
  ps.endColor = to;
  ps.additive = additive;
  ps.gravityModifier = gravity;
  ps.spreadAngle = 35;
  ps.maxParticles = 24;
  return ps;
}

void DressVariety(const FigureParts& f, Random& rnd) {
  auto pick = [&](const std::vector<SceneNode*>& items, float chance) {
    if (items.empty() || rnd.Value() >= chance) return;
    items[static_cast<size_t>(rnd.Range(0, static_cast<int>(items.size())))]->SetActive(true);
  };
  pick(f.Jackets, 0.9f);
  pick(f.Pants, 0.9f);
  pick(f.Shoes, 0.8f);
  pick(f.Head, 0.5f);
  pick(f.HatsHelmet, 0.35f);
}

}  // namespace

BotEffects BuildBotEffects(Scene& scene) {
  SceneNode& root = scene.CreateNode("BotEffects");
  BotEffects e;
  auto make = [&](const char* name, Color a, Color b, float speed, float size, float life,
                  bool additive, float gravity, int count) {
    SceneNode& n = scene.CreateNode(name, &root);
    ParticleSystem& ps = AddBurst(n, a, b, speed, size, life, additive, gravity);
    // Each clone bursts once as it comes up (its first activation).
    ps.playOnAwake = true;
    ps.duration = 0.05f;
    ps.emissionRate = float(count) / ps.duration;
    n.SetActive(false);
    return &n;
  };
  e.shot = make("BotMuzzleFlash", {1, 0.9f, 0.5f, 1}, {1, 0.4f, 0.1f, 0}, 1.5f, 0.18f, 0.08f, true,
                0, 4);
  e.sparks =
      make("BotSparks", {1, 0.85f, 0.4f, 1}, {1, 0.3f, 0.1f, 0}, 4, 0.06f, 0.3f, true, 0.6f, 8);
  e.blood =
      make("BotBlood", {0.6f, 0.02f, 0.02f, 1}, {0.35f, 0, 0, 0}, 2, 0.09f, 0.45f, false, 0.8f, 10);
  return e;
}

BotVariety DrawBotVariety(unsigned seed, float jumpDelay) {
  Random rnd(0xB07'5EEDULL ^ (uint64_t(seed) * 0x9E3779B97F4A7C15ULL));
  BotVariety v;
  // Rifles are the common case; every gun appears.
  const int weapons[] = {0, 1, 1, 2, 2, 2, 3, 4, 4};
  v.weapon = weapons[rnd.Range(0, 9)];
  // Measured with bench_bot_fairness: 1.1 to 1.6 hits about a quarter of
  // its shots at 10 to 20 units, so a player who answers wins a duel.
  v.shootAccuricy = rnd.Range(1.1f, 1.6f);
  v.CanCrouch = rnd.Value() < 0.4f;
  v.jumpDelay = jumpDelay;
  v.outfitSeed = static_cast<unsigned>(rnd.NextU64());
  return v;
}

SceneNode& BuildBotWarning(SceneNode& hud) {
  // Low in the middle, between the run button and the aid kit: clear of the
  // zone timer and the pick-up list.
  Image& panel = uikit::CreatePanel(hud, "EnemyWarning", {{0.5f, 0}, {330, 44}, {0, 115}},
                                    Color{0.55f, 0.05f, 0.05f, 0.7f});
  panel.raycastTarget = false;
  Text& t = uikit::CreateText(panel.node(), "Text", "<b>ENEMY NEARBY</b>", 24,
                              {{0.5f, 0.5f}, {320, 40}, {}});
  t.raycastTarget = false;
  panel.node().SetLayerRecursively(kUiLayer);
  panel.node().SetActive(false);
  return panel.node();
}

SceneNode& BuildBot(Scene& scene, const BotBuild& b) {
  Application& app = scene.app();
  const SoundBank& sounds = Sounds(app);
  const BotVariety& v = b.variety;
  const BotGun& gun = kGuns[std::clamp(v.weapon, 0, 4)];

  SceneNode& bot = scene.CreateNode(b.name, b.parent);
  bot.set_tag("Enemy");
  bot.SetPositionAndRotation(b.position, b.rotation);
  RigidBody& body = bot.AddComponent<RigidBody>();
  body.set_mass(70);
  body.set_freezeRotation(true);
  // A bot with a drop enters the world as a (weightless) dynamic body: one
  // added kinematic is never stepped once it turns dynamic. Its drop makes it
  // kinematic at start-up and dynamic again under the canopy.
  body.set_isKinematic(!b.withDrop);
  body.set_useGravity(false);
  bot.AddComponent<CapsuleCollider>(0.35f, 1.8f, Vec3{0, 0.9f, 0});
  NavAgent& agent = bot.AddComponent<NavAgent>();
  agent.radius = 0.4f;
  agent.height = 1.8f;
  agent.speed = 1.9f;
  agent.acceleration = 10;
  agent.updateRotation = false;
  agent.autoTraverseOffMeshLink = false;
  agent.areaMask = NavAreas::kAllAreas;

  FigureParts figure = BuildHumanoidCharacter(bot, BotAnimGraph());
  Random look(v.outfitSeed);
  DressVariety(figure, look);
  Skeleton& sk = *bot.GetComponent<Skeleton>();
  AnimationDriver& driver = *bot.GetComponent<AnimationDriver>();

  // The gun rides on the chest, so the aim solver's turn of the chest points it.
  std::vector<WeaponModel> models = MakeWeaponModels();
  const WeaponModel& wm = models[static_cast<size_t>(std::clamp(v.weapon, 0, 4))];
  SceneNode& chest = *sk.GetBone(HumanBone::Chest);
  SceneNode& weapon = BuildWeaponModel(chest, wm);
  weapon.set_localPosition({0.16f, 0.02f, 0.28f});
  SceneNode& muzzle = *weapon.Find("muzzle");
  AddBurst(muzzle, {1, 0.95f, 0.6f, 1}, {1, 0.5f, 0.1f, 0}, 2, 0.22f, 0.06f, true, 0);

  AimSolver& aim = sk.root()->AddComponent<AimSolver>();
  aim.aimNode = &muzzle;
  // Solved every frame while aiming; two passes hold the muzzle within a
  // degree of a target that moves little between frames.
  aim.iterations = 2;
  aim.weight = 0;
  aim.set_enabled(false);

  SceneNode& chute = AddParachuteModel(bot);
  chute.AddComponent<AIParachute>();

  AIController& ai = bot.AddComponent<AIController>();
  ai.muzzle = &muzzle;
  ai.shot = b.effects.shot;
  ai.sparks = b.effects.sparks;
  ai.blood = b.effects.blood;
  ai.OwnWeapon = &weapon;
  ai.Mag = gun.Mag;
  ai.MagSize = gun.MagSize;
  ai.bullets = gun.bullets;
  ai.miniShootTime = gun.miniShootTime;
  ai.MaxShootTime = gun.MaxShootTime;
  ai.Demage = gun.Demage;
  ai.shootAccuricy = v.shootAccuricy * gun.accuracyScale;
  ai.CanCrouch = v.CanCrouch;
  ai.shootClip = ShotSound(sounds, v.weapon);
  ai.reloadClip = sounds.reload;
  ai.painClip1 = sounds.pain;
  ai.painClip2 = sounds.pain;
  ai.DyingClip = sounds.death;
  ai.OyeClip1 = sounds.shout;
  ai.notefy = sounds.warningBeep;
  ai.EnemyWaringMsg = b.warning;
  ai.sightMaxInterval = b.sightMaxInterval;
  ai.sightPhase = b.sightPhase;

  if (b.withDrop) {
    AIPlaneJump& drop = bot.AddComponent<AIPlaneJump>();
    drop.seatPoint = b.seat;
    drop.planeRoot = b.plane;
    drop.aiModel = sk.root();
    drop.parachuteModel = &chute;
    drop.aiAnim = &driver;
    drop.jumpDelay = v.jumpDelay;
    // The drop hands the bot over once it has landed.
    ai.set_enabled(false);
  }
  bot.SetLayerRecursively(kBotsLayer);
  return bot;
}

std::vector<BotSeat> MakeBotSeats(const IslandData& island, int count) {
  std::vector<BotSeat> seats;
  const PlaneRoute& r = island.plane;
  Vec3 dir = (r.end - r.start).Normalized();
  Vec3 side = Cross(Vec3::Up(), dir).Normalized();
  float span = r.landTo - r.landFrom;
  Random rnd(island.settings.seed ^ 0x5EA75ULL);
  for (int i = 0; i < count; ++i) {
    float f = (i + 0.5f + rnd.Range(-0.3f, 0.3f)) / float(std::max(count, 1));
    float along = r.landFrom + span * (0.06f + 0.88f * f);
    Vec3 on = r.PointAt(along);
    // Spread across the island on both sides of the route, over dry land.
    Vec3 p = on;
    for (int tries = 0; tries < 12; ++tries) {
      Vec3 q = on + side * rnd.Range(-160.0f, 160.0f);
      if (island.IsLand(q.x, q.z, 4)) {
        p = q;
        break;
      }
    }
    p.y = on.y - 6;  // just below the fuselage
    seats.push_back({p, along / std::max(r.speed, 1.0f) + rnd.Range(0.0f, 1.5f)});
  }
  return seats;
}

float CrowdSightPhase(int index) {
  // Steps of the golden ratio: any run of neighbours spreads over the cycle.
  double p = index * 0.6180339887498949;
  return static_cast<float>(p - std::floor(p));
}

SceneNode& BuildMatchBots(Scene& scene) {
  Application& app = scene.app();
  auto island = ShippedIsland(app);
  SceneNode* hud = scene.FindPath("GameController/ScreenHUD");
  SceneNode* warning = hud ? &BuildBotWarning(*hud) : nullptr;
  SceneNode* plane = scene.FindPath("Plane");
  BotEffects effects = BuildBotEffects(scene);

  SceneNode& group = scene.CreateNode("Enemys");
  group.AddComponent<BotCensus>();
  SceneNode& seatRoot = scene.CreateNode("EnemySeats");
  int n = BotCount(app);
  std::vector<BotSeat> seats = MakeBotSeats(*island, n);
  Quat heading = Quat::LookRotation(island->plane.end - island->plane.start);
  for (int i = 0; i < n; ++i) {
    SceneNode& seat = scene.CreateNode("Seat" + std::to_string(i), &seatRoot);
    seat.SetPositionAndRotation(seats[size_t(i)].position, heading);
    BotBuild b;
    b.parent = &group;
    b.name = "Bot" + std::to_string(i);
    b.position = seat.position();
    b.rotation = heading;
    b.variety = DrawBotVariety(static_cast<unsigned>(i), seats[size_t(i)].jumpDelay);
    b.effects = effects;
    b.warning = warning;
    b.seat = &seat;
    b.plane = plane;
    // Fifty fighters cannot each cast a ray every frame: the far ones look less often.
    b.sightMaxInterval = kCrowdSightInterval;
    b.sightPhase = CrowdSightPhase(i);
    BuildBot(scene, b);
  }
  return group;
}

}  // namespace isl::content
