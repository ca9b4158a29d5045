// A small arena for bot scenarios: flat ground with its navigation mesh, a
// player that a bot's sight ray and shots can hit, walls, bots built by the
// match's own bot builder (with or without their drop), and a recorder for
// the coins a dying bot pays.
#pragma once

#include <vector>

#include "bots/AIController.hpp"
#include "content/BotCrowd.hpp"
#include "support/TestApp.hpp"

namespace isl::test {

/// Ground `size` wide with its top at y = 0, and the surface that asks for a navmesh.
void AddBotGround(Scene& s, float size = 240);
/// A solid block standing on the ground.
SceneNode& AddBotWall(Scene& s, Vec3 center, Vec3 size);
/// "Player": tag "Player", layer 8, an upright capsule on a kinematic body,
/// the player's animation graph and its health holder (100).
SceneNode& AddBotTarget(Scene& s, Vec3 at);
/// The player's skeleton and animation graph on `player`.
void AddPlayerRig(SceneNode& player);
/// "GameController" whose "addCoin" records what it is paid.
std::vector<int>& AddCoinRecorder(Scene& s);

class BotFixture : public AppFixture {
 protected:
  /// Builds ground, the player and what `extra` adds, and loads it.
  Scene& LoadArena(Vec3 playerAt, const std::function<void(Scene&)>& extra = {});
  /// A bot on the ground at `at` facing `forward` (no drop), started.
  AIController& SpawnBot(Vec3 at, Vec3 forward = {0, 0, 1}, content::BotVariety v = {});
  /// Moves the player (a kinematic body) and syncs physics so casts see it now.
  void MovePlayer(Vec3 to);
  /// Puts the player's firing layer in "rifle_shot" for the coming frame.
  void PlayerFires();
  int Plays(const AudioClipPtr& clip) const;
  float PlayerHealth() const;
  void SetPlayerHealth(float h);
  /// Every hit first resets the player's health to 100 (its test switch).
  void KeepPlayerAlive();
  int CountNodes(const std::string& name) const;
  /// Adds the live nodes of this name that `known` does not hold yet.
  void NewNodes(const std::string& name, std::vector<Ref<SceneNode>>& known) const;

  SceneNode* player = nullptr;
  content::BotEffects effects;
  SceneNode* warning = nullptr;
  int bots = 0;
};

}  // namespace isl::test
