// How fair a bot is: its hit rate against a standing and a running player at
// 10, 20 and 40 units, and how long it takes to bring a player of 100 health
// down (the length of an engagement the player does not answer).
//
// One bot (the match's own builder, an assault rifle, shootAccuricy 1 unless
// given) on flat ground, alerted and seeing the player; its firing range is
// opened to 45 units, as a hit from that far would. The bot keeps its ground
// (its agent computes but does not move it; it still turns, aims and
// strafes). The running player crosses the bot's line of fire at 3.8 m/s,
// turning every 2 s. Each cell is the mean over several seeds.
//
// Usage: bench_bot_fairness [shootAccuricy [seconds-per-trial [trials]]]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bots/AIController.hpp"
#include "content/BotCrowd.hpp"
#include "content/CharacterModel.hpp"
#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/navigation/NavAgent.hpp"
#include "platform/navigation/NavMeshSurface.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/scene/Scene.hpp"
#include "player/PlayerHealthManager.hpp"

namespace {
using namespace isl;
namespace fs = std::filesystem;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kRunSpeed = 3.8f;

struct Result {
  int shots = 0, hits = 0;
  float killSeconds = -1;  // first shot to the player's health below 0; -1: survived
};

Result Trial(float distance, bool running, float accuracy, float seconds, uint64_t seed,
             bool toTheDeath) {
  fs::path dir = fs::temp_directory_path() / ("isl-fair-" + std::to_string(seed));
  AppConfig cfg;
  cfg.dataDir = dir.string();
  cfg.seed = seed;
  cfg.seeded = true;
  auto app = std::make_unique<Application>(cfg);
  SceneNode* player = nullptr;
  content::BotEffects fx;
  app->scenes().Register(0, "fair", [&](Scene& s) {
    SceneNode& g = s.CreateNode("Ground");
    g.set_position({0, -0.5f, 0});
    g.AddComponent<BoxCollider>(Vec3{160, 1, 160});
    s.CreateNode("Navigation").AddComponent<NavMeshSurface>();
    SceneNode& p = s.CreateNode("Player");
    p.set_tag("Player");
    p.set_position({0, 0, distance});
    RigidBody& body = p.AddComponent<RigidBody>();
    body.set_isKinematic(true);
    body.set_useGravity(false);
    p.AddComponent<CapsuleCollider>(0.35f, 1.8f, Vec3{0, 0.9f, 0});
    content::BuildHumanoidCharacter(p);
    p.AddComponent<PlayerHealthManager>();
    p.SetLayerRecursively(8);
    player = &p;
    fx = content::BuildBotEffects(s);
  });
  app->scenes().LoadSceneNow(0);
  content::BotBuild b;
  b.position = {0, 0, 0};
  b.rotation = Quat::Identity();
  b.variety.shootAccuricy = accuracy;
  b.effects = fx;
  b.withDrop = false;
  SceneNode& n = content::BuildBot(app->activeScene(), b);
  AIController& bot = *n.GetComponent<AIController>();
  PlayerHealthManager& health = *player->GetComponent<PlayerHealthManager>();
  health.Health = toTheDeath ? 100 : 1e6f;
  app->Step(kDt);
  bot.set_alerted(true);
  bot.shootDistance = 45;
  bot.bullets = 1e6f;
  bot.set_target(player->position());
  n.GetComponent<NavAgent>()->updatePosition = false;

  Result r;
  float t = 0, firstShot = -1;
  int frames = static_cast<int>(seconds / kDt);
  for (int i = 0; i < frames; ++i) {
    if (running) {
      // Back and forth across the line of fire.
      float phase = std::fmod(t, 4.0f);
      float x = phase < 2 ? -3.8f + kRunSpeed * phase : 3.8f - kRunSpeed * (phase - 2);
      player->set_position({x, 0, distance});
      app->System<PhysicsWorld>().SyncTransforms();
    }
    float mag = bot.Mag, before = health.Health;
    bot.EndReloadWeapon();  // reloads end at once: only the aim and the spread count
    app->Step(kDt);
    t += kDt;
    if (bot.Mag != mag) {
      ++r.shots;
      if (firstShot < 0) firstShot = t;
    }
    if (health.Health < before) ++r.hits;
    if (toTheDeath && health.Health < 0) {
      r.killSeconds = t - firstShot;
      break;
    }
    if (!bot.enabled()) break;  // dancing
  }
  app.reset();
  std::error_code ec;
  fs::remove_all(dir, ec);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  Log::SetEchoToStderr(false);
  float accuracy = argc > 1 ? std::strtof(argv[1], nullptr) : 1.0f;
  float seconds = argc > 2 ? std::strtof(argv[2], nullptr) : 20.0f;
  int trials = argc > 3 ? std::atoi(argv[3]) : 5;
  std::printf("bot fairness: shootAccuricy %.2f, %d trials of %.0f s per cell\n", accuracy, trials,
              seconds);
  std::printf("%-9s %-9s %8s %8s %9s %14s\n", "distance", "player", "shots/s", "hits", "hit rate",
              "kill time (s)");
  for (float d : {10.0f, 20.0f, 40.0f}) {
    for (bool running : {false, true}) {
      int shots = 0, hits = 0, kills = 0;
      double killTime = 0;
      for (int k = 0; k < trials; ++k) {
        uint64_t seed = 1000 + k * 17 + static_cast<uint64_t>(d) * 3 + (running ? 1 : 0);
        Result a = Trial(d, running, accuracy, seconds, seed, false);
        shots += a.shots;
        hits += a.hits;
        Result b = Trial(d, running, accuracy, 60, seed + 7, true);
        if (b.killSeconds >= 0) {
          ++kills;
          killTime += b.killSeconds;
        }
      }
      char kill[32];
      if (kills)
        std::snprintf(kill, sizeof kill, "%.1f (%d/%d)", killTime / kills, kills, trials);
      else
        std::snprintf(kill, sizeof kill, "none in 60");
      std::printf("%-9.0f %-9s %8.2f %8d %8.1f%% %14s\n", d, running ? "running" : "standing",
                  shots / (seconds * trials), hits, shots ? 100.0 * hits / shots : 0.0, kill);
    }
  }
  return 0;
}
