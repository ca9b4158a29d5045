// 100 bots awake and engaging the player on the match island: the cost of one
// whole frame (bots, physics, navigation, animation and the rest of the
// runtime), the split into the bots' own step, navigation, animation and
// physics, and beside it the bare Bullet and Detour calls those bots make in
// a frame: one sight ray each, the sphere casts of the shots fired, and one
// path each to the moving player.
//
// The bots are the match's own (the same builder), placed 8 to 40 units
// around a player who runs a circle of 12 units through a town; every bot is
// alerted and may fire from up to 45 units; the player never dies. A bot
// farther than 70 units costs next to nothing; the second table shows it
// with the same 100 bots moved 120 units away.
//
// Times are CPU time of the game thread (the navigation mesh build uses other
// threads, but only before the measured frames).
//
// Usage: bench_bots [frames]   (default 600 measured frames after 120 of warm-up)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bots/AIController.hpp"
#include "bots/BotCasts.hpp"
#include "bots/BotSettings.hpp"
#include "content/BotCrowd.hpp"
#include "content/CharacterModel.hpp"
#include "content/IslandBuilder.hpp"
#include "content/IslandColliders.hpp"
#include "content/IslandGenerator.hpp"
#include "content/IslandNavigation.hpp"
#include "platform/animation/AnimationSystem.hpp"
#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/navigation/NavigationRaw.hpp"
#include "platform/navigation/NavigationWorld.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/PhysicsRaw.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/scene/Scene.hpp"
#include "player/PlayerHealthManager.hpp"

namespace {
using namespace isl;
namespace fs = std::filesystem;
// CPU time of this thread: the machine is shared, and a frame's cost on one
// core is what counts, not the time spent waiting for one.
struct Clock {
  using time_point = std::chrono::duration<double, std::milli>;
  static time_point now() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return time_point(ts.tv_sec * 1e3 + ts.tv_nsec * 1e-6);
  }
};

constexpr float kDt = 1.0f / 60.0f;
constexpr int kBots = 100;
constexpr int kWarmup = 120;

double Ms(Clock::time_point a, Clock::time_point b) {
  return (b - a).count();
}

struct Bench {
  std::unique_ptr<Application> app;
  SceneNode* player = nullptr;
  Vec3 centre;
  std::vector<AIController*> bots;
  float angle = 0;

  explicit Bench(const fs::path& dir) {
    AppConfig cfg;
    cfg.dataDir = dir.string();
    cfg.seed = 99;
    cfg.seeded = true;
    app = std::make_unique<Application>(cfg);
    app->scenes().Register(0, "bench-bots", [this](Scene& s) { Build(s); });
    app->scenes().LoadSceneNow(0);
  }

  void Build(Scene& s) {
    auto island = content::ShippedIsland(*app);
    content::IslandNodes nodes = content::BuildIsland(s, island);
    content::AddIslandColliders(nodes, *island);
    content::AddIslandNavigation(*nodes.root, *island);
    const content::Town& town = island->towns.front();
    centre = town.center;
    SceneNode& p = s.CreateNode("Player");
    p.set_tag("Player");
    p.set_position(centre);
    RigidBody& body = p.AddComponent<RigidBody>();
    body.set_isKinematic(true);
    body.set_useGravity(false);
    p.AddComponent<CapsuleCollider>(0.35f, 1.8f, Vec3{0, 0.9f, 0});
    content::BuildHumanoidCharacter(p);
    p.AddComponent<PlayerHealthManager>().TestMode = true;
    p.SetLayerRecursively(8);
    player = &p;
  }

  void SpawnBots() {
    Scene& s = app->activeScene();
    content::BotEffects fx = content::BuildBotEffects(s);
    SceneNode& group = s.CreateNode("Enemys");
    NavigationWorld& nav = app->System<NavigationWorld>();
    Random rnd(7);
    for (int i = 0; i < kBots; ++i) {
      Vec3 at = centre;
      for (int tries = 0; tries < 20; ++tries) {
        float a = rnd.Range(0.0f, 6.2832f), r = rnd.Range(8.0f, 40.0f);
        NavMeshHit h = nav.SamplePosition(centre + Vec3{std::cos(a) * r, 0, std::sin(a) * r}, 3,
                                          NavAreas::kWalkableMask);
        if (h.hit) {
          at = h.position;
          break;
        }
      }
      content::BotBuild b;
      b.parent = &group;
      b.name = "Bot" + std::to_string(i);
      b.position = at;
      b.rotation = Quat::LookRotation(centre - at);
      b.variety = content::DrawBotVariety(static_cast<unsigned>(i), 0);
      b.effects = fx;
      b.withDrop = false;
      b.sightMaxInterval = content::kCrowdSightInterval;  // as the match's crowd
      b.sightPhase = content::CrowdSightPhase(i);
      AIController& ai = *content::BuildBot(s, b).GetComponent<AIController>();
      bots.push_back(&ai);
    }
    app->System<PhysicsWorld>().SyncTransforms();
    app->Step(kDt);  // start-up
    for (AIController* ai : bots) {
      ai->set_alerted(true);
      ai->shootDistance = 45;
      ai->bullets = 1e6f;
    }
  }

  /// The player runs a circle of 12 units at about 3.8 m/s.
  void MovePlayer() {
    angle += 3.8f / 12.0f * kDt;
    Vec3 p = centre + Vec3{std::cos(angle) * 12, 0, std::sin(angle) * 12};
    NavMeshHit h = app->System<NavigationWorld>().SamplePosition(p, 4, NavAreas::kWalkableMask);
    if (h.hit) player->set_position(h.position);
  }

  int Awake() const {
    int n = 0;
    for (const AIController* ai : bots) n += ai->enableEnemy() ? 1 : 0;
    return n;
  }
  int Engaged() const {
    int n = 0;
    for (const AIController* ai : bots) n += ai->engaging() ? 1 : 0;
    return n;
  }
};

struct Split {
  double frame = 0, ai = 0, aim = 0, nav = 0, anim = 0, physics = 0;
  double rawRay = 0, rawSphere = 0, rawPath = 0, ourRay = 0;
  double shotsPerFrame = 0, engaged = 0, awake = 0;
};

Split Measure(Bench& b, int frames) {
  Split s;
  Application& app = *b.app;
  PhysicsWorld& physics = app.System<PhysicsWorld>();
  NavigationWorld& nav = app.System<NavigationWorld>();
  AnimationSystem& anim = app.System<AnimationSystem>();
  for (int i = 0; i < kWarmup; ++i) {
    b.MovePlayer();
    app.Step(kDt);
  }
  // Whole frames: everything the runtime does in a frame of the match.
  long shots = 0;
  for (int i = 0; i < frames; ++i) {
    b.MovePlayer();
    std::vector<float> mags;
    for (AIController* ai : b.bots) mags.push_back(ai->Mag);
    auto t0 = Clock::now();
    app.Step(kDt);
    s.frame += Ms(t0, Clock::now());
    for (size_t k = 0; k < b.bots.size(); ++k) shots += b.bots[k]->Mag != mags[k] ? 1 : 0;
    s.engaged += b.Engaged();
    s.awake += b.Awake();
  }
  s.shotsPerFrame = double(shots) / frames;
  s.engaged /= frames;
  s.awake /= frames;

  // The parts on their own, one pass a frame.
  for (int i = 0; i < frames; ++i) {
    b.MovePlayer();
    auto t0 = Clock::now();
    for (AIController* ai : b.bots)
      if (ai->isActiveAndEnabled()) ai->Update();
    auto ta = Clock::now();
    for (AIController* ai : b.bots)
      if (ai->isActiveAndEnabled()) ai->LateUpdate();
    auto t1 = Clock::now();
    s.aim += Ms(ta, t1);
    nav.Animate(kDt);
    auto t2 = Clock::now();
    anim.Animate(kDt);
    auto t3 = Clock::now();
    physics.FixedStep(0.02f);
    auto t4 = Clock::now();
    s.ai += Ms(t0, t1);
    s.nav += Ms(t1, t2);
    s.anim += Ms(t2, t3);
    s.physics += Ms(t3, t4) * (kDt / 0.02f);  // 0.83 fixed steps a frame at 60 fps
  }

  // The bare calls those bots make: a sight ray each, a sphere per shot, a path each.
  int spheres = static_cast<int>(std::lround(s.shotsPerFrame));
  Vec3 eyeOff{0, 1.6f, 0}, head = b.player->position() + Vec3{0, 1.3f, 0};
  for (int i = 0; i < frames; ++i) {
    auto t0 = Clock::now();
    for (AIController* ai : b.bots)
      raw::BulletRayTest(physics, ai->node().position() + eyeOff, head);
    auto t1 = Clock::now();
    for (int k = 0; k < spheres; ++k) {
      Vec3 from = b.bots[size_t(k) % b.bots.size()]->node().position() + Vec3{0, 1.35f, 0};
      Vec3 dir = (head - from).Normalized();
      raw::BulletSphereSweep(physics, from, from + dir * 40, 0.25f);
    }
    auto t2 = Clock::now();
    for (AIController* ai : b.bots)
      raw::DetourPath(nav, ai->node().position(), b.player->position());
    auto t3 = Clock::now();
    auto t4 = Clock::now();
    for (AIController* ai : b.bots) {
      Vec3 eye = ai->node().position() + eyeOff;
      BotRaycast(app, eye, head - eye, 50, botmask::kSight);
    }
    s.ourRay += Ms(t4, Clock::now());
    s.rawRay += Ms(t0, t1);
    s.rawSphere += Ms(t1, t2);
    s.rawPath += Ms(t2, t3);
  }
  for (double* v : {&s.frame, &s.ai, &s.aim, &s.nav, &s.anim, &s.physics, &s.rawRay, &s.ourRay,
                    &s.rawSphere, &s.rawPath})
    *v /= frames;
  return s;
}

void Print(const char* title, const Split& s) {
  double bots = s.ai + s.nav + s.anim;
  double raw = s.rawRay + s.rawSphere + s.rawPath;
  std::printf("\n%s\n", title);
  std::printf("  awake %.0f, engaged %.0f of %d; %.1f shots a frame\n", s.awake, s.engaged, kBots,
              s.shotsPerFrame);
  std::printf("  whole frame (everything)          %8.3f ms\n", s.frame);
  std::printf("  bots' step (Update + LateUpdate)  %8.3f ms\n", s.ai);
  std::printf("    of which the aiming pass        %8.3f ms\n", s.aim);
  std::printf("  navigation (paths, agents)        %8.3f ms\n", s.nav);
  std::printf("  animation (state machines, IK)    %8.3f ms\n", s.anim);
  std::printf("  physics (per frame)               %8.3f ms\n", s.physics);
  std::printf("  bots: step + navigation + anim    %8.3f ms\n", bots);
  std::printf("  raw: %d rays %.3f, %.0f spheres %.3f, %d paths %.3f = %.3f ms\n", kBots, s.rawRay,
              s.shotsPerFrame, s.rawSphere, kBots, s.rawPath, raw);
  std::printf("  the same %d sight rays through the runtime: %.3f ms\n", kBots, s.ourRay);
  if (raw > 0)
    std::printf("  bots' step + navigation against the raw calls: %.2f x\n", (s.ai + s.nav) / raw);
}

}  // namespace

int main(int argc, char** argv) {
  Log::SetEchoToStderr(false);
  int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
  fs::path dir = fs::temp_directory_path() / "isl-bench-bots";
  fs::create_directories(dir);
  {
    Bench b(dir);
    b.SpawnBots();
    Print("100 bots engaging the player", Measure(b, frames));
    // The same bots with the player 120 units away: dormant.
    b.centre = b.centre + Vec3{120, 0, 0};
    NavMeshHit h =
        b.app->System<NavigationWorld>().SamplePosition(b.centre, 30, NavAreas::kWalkableMask);
    if (h.hit) b.centre = h.position;
    Print("the same 100 bots, the player 120 units away", Measure(b, frames));
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
