// The autopilot (--autoplay): plays the player's side as a person would,
// through the controls a person uses (AutopilotInput) and from what a person
// sees: the menus, the drop buttons and countdown, the HUD values (health,
// armour, aid kits, the weapons carried and their rounds, the live-bot
// counter, the warning of a bot near), the zone's circles and the towns and
// buildings as the maps show them, the plane's course, the marker the game
// floats over the nearest bot, and characters and loot in front of the
// camera with a clear line of sight. It never reads a bot's internals. It
// aims through the look control with a person's limits (turn rate, a moment
// to react, a hand that misses a little). It plans its walks on the
// navigation mesh, as a person reads the map. At the result it logs one
// summary line and ends the run.
//
// One per scene (content adds it when the run is on autoplay); what it does
// follows the scene it is in: it waits out the intro, types a name if asked
// and presses Play in the lobby, and plays the match.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"

namespace isl {

class AutopilotInput;
class DamageIndicator;
class GameController;
class InteractiveWeapon;
class PlaneJumpSystem;
class PlayerHealthManager;
class SceneNode;
class ShootBehaviour;
class Zone;

/// When to jump from the plane: seconds from now (-1: no spot worth it) and
/// how much loot the landing promises.
struct JumpPlan {
  float after = -1;
  float score = 0;
};

class Autopilot : public Behaviour {
 public:
  ISL_CLONEABLE(Autopilot)
  void RemapRefs(const CloneMap& m) override {
    m.Remap(player_, camera_, health_, shoot_, drop_, game_, zone_, target_, lootGoal_, warning_,
            marker_, hitWedge_);
  }

  /// Seconds between looks around when nothing is in sight.
  float lookAroundEvery = 7;
  /// How far the autopilot sees characters and loot, world units.
  float sightRange = 90;
  /// Half-angle of the view it searches, degrees.
  float viewHalfAngle = 55;
  /// Farthest it opens fire: beyond this a shot is seen to do nothing.
  float fireRange = 60;
  /// Nearest it lets a bot come before backing off while it fires.
  float keepAway = 42;
  /// Seconds from first seeing a bot to the first shot.
  float reactionTime = 0.3f;
  /// Seconds after landing it gears up before it goes hunting (twice that
  /// while short of rounds), unless geared well sooner.
  float huntAfter = 60;

  /// The places the full map shows: towns (centre and radius) and single
  /// buildings (footprint centre). Content fills them from the island.
  struct MapPlace {
    Vec3 at;
    float radius = 0;
  };
  std::vector<MapPlace> mapTowns, mapHouses;

  /// The moment to jump from a plane at `plane` flying at `velocity` with
  /// `secondsLeft` on the countdown, from the map's buildings and towns and
  /// the next circle (radius 0: none shown yet).
  static JumpPlan PlanLanding(Vec3 plane, Vec3 velocity, float secondsLeft,
                              const std::vector<MapPlace>& houses,
                              const std::vector<MapPlace>& towns, Vec3 nextCentre,
                              float nextRadius);

  /// What it has and where the zone stands, when a marker it goes after lies
  /// outside the circle.
  struct HuntOdds {
    float health = 100, armour = 0;
    int kits = 0;
    int step = 0, stepsToEnd = 6;  // the zone's step and its schedule's length
    bool goal = false;             // a marker seen to go after
    float walk = 0;                // world units to where it was seen
  };
  /// Whether it leaves the circle (or stays out of it) for the hunt: near
  /// the schedule's end always; else only for a marker its health, armour
  /// and aid kits carry it to under the zone's sting.
  static bool GoesOut(const HuntOdds& odds);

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
  void PlanJump(Vec3 plane, Vec3 velocity, int secondsLeft);
  void Play();
  void ReadHud();
  void ManageWeapons();
  bool Explore();
  // The unvisited building the map shows whose cost is lowest and below
  // `below` (kSkip passes one over), or -1; then the walk to the one chosen.
  static constexpr float kSkip = 1e30f;
  int CheapestHouse(float below, const std::function<float(size_t)>& cost) const;
  bool WalkToHouse();
  void Hold();
  // The hunt (AutopilotHunt.cpp).
  void UpdateHunting();
  bool StaysOut() const;
  bool Hunt();
  void WatchMarker();
  Vec3 ZoneGoal(bool& mustMove);
  bool InsideNext(Vec3 p, float margin) const;
  Vec3 GroundUnder(Vec3 marker, float fallbackHeight) const;
  /// The schedule's last two circles: the bots far off never come, so only
  /// the hunt ends the match now, and the time left is short.
  bool EndGame() const;

  // What it sees (AutopilotSight.cpp).
  void LookForBots();
  void LookForLoot();
  bool NeedsLoot(SceneNode& n) const;
  Vec3 Eye() const;
  bool InClearSight(SceneNode& n, Vec3 point) const;

  // Fighting and moving (AutopilotFight.cpp).
  void Fight();
  void Flee(Vec3 from);
  void WalkTo(Vec3 goal, bool sprint);
  void TurnCamera(Vec3 at, float gain);
  void StopWalking();
  /// How good a weapon looks to a person: 0 none, higher is better.
  static int Rank(const InteractiveWeapon& w);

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
  Vec3 lastPlanePos_;
  bool planeSeen_ = false;
  float jumpAt_ = -1;  // scene time at which it means to jump, -1 unplanned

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
  float armour_ = 0;
  int weaponRank_ = 0;   // how good the weapon in hand is, 0 bare hands
  int longRank_ = 0;     // the long-slot weapon's, 0 none
  bool warned_ = false;  // the HUD warns of a bot near
  Ref<SceneNode> warning_;
  Ref<DamageIndicator> hitWedge_;  // the HUD's wedge towards the last hit
  Ref<SceneNode> marker_;          // the HUD's marker floating over the nearest bot
  Vec3 markerAt_;
  float markerSeenAt_ = -100;
  float landedAt_ = -1;
  float nextMarkerSearch_ = 0;
  bool hunting_ = false;  // armed well enough: it goes after them
  Vec3 huntGoal_;         // where it last saw the marker it goes after
  bool hasHuntGoal_ = false;
  float lastKillAt_ = -100;     // when the live-bot counter last dropped
  float staleGoalFrom_ = -100;  // the sighting last gone back to
  float huntGoalSeenAt_ = -100, huntClosest_ = 1e9f, huntProgressAt_ = 0;
  struct Blocked {
    Vec3 at;
    float until;
  };
  std::vector<Blocked> huntBlocked_;  // goals it found no way to, for a while

  // What it has seen and means to do.
  Ref<SceneNode> target_;
  float targetSeenAt_ = -100, targetFirstSeen_ = -100;
  Vec3 targetPos_, targetVel_;  // where it was seen and how it moved
  Vec3 aimError_;               // the hand's miss, drawn anew now and then
  float nextAimError_ = 0;
  float strafeUntil_ = 0, strafeDir_ = 1;
  float nextTap_ = 0;
  float nearestSeen_ = 1e9f;  // the nearest bot in the last look
  float healUntil_ = 0, nextChange_ = 0;
  std::vector<size_t> housesVisited_;
  int houseGoal_ = -1;
  float houseSince_ = 0;
  Vec3 holdSpot_;
  bool hasHoldSpot_ = false;
  int holdStep_ = -100;  // the zone step the hold spot was chosen for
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
  const SceneNode* pickItem_ = nullptr;
  int pickTaps_ = 0;
  float nextScan_ = 0, nextLootScan_ = 0, nextLookAround_ = 5, lookAroundUntil_ = 0;
  float nextHeal_ = 0, nextReload_ = 0;
  Vec3 wanderGoal_;
  bool hasWanderGoal_ = false;
  std::vector<Vec3> route_;
  size_t routeNext_ = 0;
  Vec3 routeGoal_;
  float routeAt_ = -100;
  Vec3 lastPos_;
  float lastPosAt_ = 0, walkClock_ = 0;
  Vec3 slowFrom_;  // where it stood 6 s of walking ago
  float slowFromAt_ = 0;
  int stuckCount_ = 0;
  Vec3 detour_;
  float detourUntil_ = -1;
  int lastMag_ = 0;
  float lastShotAt_ = 0;
  float aimHeldSince_ = -1;
  float fireHeld_ = 0;
};

}  // namespace isl
