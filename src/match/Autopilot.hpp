// The autopilot (--autoplay): plays the player's side as a person would,
// through the controls a person uses (AutopilotInput) and from what a person
// sees: the menus, the drop buttons and countdown, the HUD values (health,
// aid kits, the magazine and reserve of the weapon in hand, the live-bot
// counter), the zone's circles as the maps show them, and characters and
// loot in front of the camera with a clear line of sight. It never reads a
// bot's internals. It plans its walks on the navigation mesh, as a person
// reads the map. At the result it logs one summary line and ends the run.
//
// One per scene (content adds it when the run is on autoplay); what it does
// follows the scene it is in: it waits out the intro, types a name if asked
// and presses Play in the lobby, and plays the match.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {

class AutopilotInput;
class GameController;
class PlaneJumpSystem;
class PlayerHealthManager;
class SceneNode;
class ShootBehaviour;
class Zone;

class Autopilot : public Behaviour {
 public:
  ISL_CLONEABLE(Autopilot)
  void RemapRefs(const CloneMap& m) override {
    m.Remap(player_, camera_, health_, shoot_, drop_, game_, zone_, target_, lootGoal_);
  }

  /// Seconds between looks around when nothing is in sight.
  float lookAroundEvery = 7;
  /// How far the autopilot sees characters and loot, world units.
  float sightRange = 90;
  /// Half-angle of the view it searches, degrees.
  float viewHalfAngle = 55;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  /// The summary line once the result is in ("" before).
  const std::string& summary() const { return summary_; }

 private:
  // Menus and the drop (Autopilot.cpp).
  void Lobby();
  void Drop();
  void Finish(bool won);
  bool ClickNode(SceneNode* n);

  // On foot (AutopilotPlay.cpp).
  void Play();
  void ReadHud();
  void LookForBots();
  void LookForLoot();
  bool NeedsLoot(SceneNode& n) const;
  void Fight(SceneNode& bot);
  void WalkTo(Vec3 goal, bool sprint);
  void TurnCamera(Vec3 at, float gain);
  void StopWalking();
  Vec3 Eye() const;
  bool InClearSight(SceneNode& n, Vec3 point) const;
  Vec3 ZoneGoal(bool& mustMove);

  AutopilotInput* in_ = nullptr;
  int frames_ = 0;
  float sceneTime_ = 0;  // game seconds in this scene

  // Lobby.
  float nextPlayPress_ = 1.5f;
  bool nameTyped_ = false;

  // The drop.
  Ref<PlaneJumpSystem> drop_;
  int jumpAtSecond_ = -1;  // countdown label second at which to press JUMP
  bool openByHand_ = false;
  float openHeight_ = 0;  // height over the ground at which it opens by hand
  float fallTime_ = 0;
  bool jumpPressed_ = false;

  // The match.
  Ref<SceneNode> player_, camera_;
  Ref<PlayerHealthManager> health_;
  Ref<ShootBehaviour> shoot_;
  Ref<GameController> game_;
  Ref<Zone> zone_;  // its circles, as the maps show them
  float matchTime_ = 0;
  bool finished_ = false;
  float resultSeen_ = -1;
  std::string summary_;

  // What the HUD shows.
  float hp_ = 100, lastHp_ = 100;
  int kits_ = 0;
  bool armed_ = false;
  int mag_ = 0, reserve_ = 0;
  int liveBots_ = -1;

  // What it has seen and means to do.
  Ref<SceneNode> target_;
  float targetSeenAt_ = -100;
  struct DownedBot {
    const SceneNode* bot;
    float at;
  };
  std::vector<DownedBot> downed_;  // bots that fell while it fired on them
  std::vector<Ref<SceneNode>> lootSeen_;
  std::vector<const SceneNode*> lootGivenUp_;
  Ref<SceneNode> lootGoal_;
  float lootGoalSince_ = 0;
  float nextPick_ = 0;
  float nextScan_ = 0, nextLootScan_ = 0, nextLookAround_ = 5, lookAroundUntil_ = 0;
  float nextHeal_ = 0, nextReload_ = 0;
  Vec3 wanderGoal_;
  bool hasWanderGoal_ = false;
  std::vector<Vec3> route_;
  size_t routeNext_ = 0;
  Vec3 routeGoal_;
  float routeAt_ = -100;
  Vec3 lastPos_;
  float lastPosAt_ = 0;
  float fireHeld_ = 0;
};

}  // namespace isl
