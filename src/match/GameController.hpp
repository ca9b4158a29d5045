// The match from the player's side: on the first frame it loads the profile,
// dresses the player and shows level and coin progress; every frame it counts
// the live bots, floats a marker over the nearest one and detects the end
// (no bot left: win; the player's health below zero: loss); it turns the
// bots' coin awards ("addCoin", called by name on "GameController") into
// rank-ups, and leaves for the startup scene on request.
#pragma once

#include <vector>

#include "platform/app/TraceSource.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/scene/Behaviour.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/time/TimedRoutine.hpp"

namespace isl {

class AIController;
class AudioSource;
class ClothManager;
class PlaneJumpSystem;
class PlayerHealthManager;
class SavePlayerData;
class SceneNode;
class Text;

class GameController : public Behaviour, public TraceSource {
 public:
  ISL_CLONEABLE(GameController)
  GameController() = default;
  GameController(const GameController& o) = default;
  void RemapRefs(const CloneMap& m) override {
    m.Remap(EnemysGroup, EnemyCounter, coin, level, levelUPGUI, levelFinished, levelLose, player,
            Arrow, playerData, playerCloths, enemy, audio, drop_);
  }

  Ref<SceneNode> EnemysGroup;       ///< the bots are its descendants
  Ref<Text> EnemyCounter;           ///< live bots
  Ref<Text> coin;                   ///< "coins / needed"
  Ref<Text> level;                  ///< rank + 1
  Ref<SceneNode> levelUPGUI;        ///< rank-up banner
  Ref<SceneNode> levelFinished;     ///< win panel
  Ref<SceneNode> levelLose;         ///< loss panel
  Ref<PlayerHealthManager> player;  ///< found on the first frame
  AudioClipPtr smile;               ///< after the loss panel
  AudioClipPtr LevelUpAudo;         ///< with the rank-up banner
  AudioClipPtr LevelFinish;         ///< with the win panel
  AudioClipPtr LoseClip;            ///< on the music source at the loss
  Ref<SceneNode> Arrow;             ///< optional marker over the nearest live bot

  void Awake() override;
  void Start() override;
  void Update() override;

  /// Awards C coins: saves the profile and raises the rank at the threshold.
  void addCoin(int C);
  /// Leaves the match: the kept zone object goes, the startup scene loads.
  void ClickLobby();
  /// Coins needed to leave the profile's current rank.
  void SetLevelUPValue();
  /// The rank table: coins needed to leave `rank`.
  static int CoinsToLeaveRank(int rank);

  void WriteTrace(nlohmann::json& line) const override;

  // Read-outs for the HUD, the trace and tests.
  int levelUpThreshold() const { return levelUp; }
  bool winDetected() const { return !enemyAlive; }
  bool lossDetected() const { return !playerAlive; }
  bool arrowEnabled() const { return ArrowEnable; }
  int trackedBots() const { return static_cast<int>(enemy.size()); }
  /// Bots of the match that are no longer alive.
  int kills() const;

 private:
  TimedRoutine levelUpup();
  TimedRoutine win();
  TimedRoutine lose();
  void CollectBots();
  void ShowProgress();
  void ShowInterstitial();
  void PlayOnOwnSource(const AudioClipPtr& clip);

  Ref<SavePlayerData> playerData;
  Ref<ClothManager> playerCloths;
  std::vector<Ref<AIController>> enemy;
  bool playerAlive = true;
  bool enemyAlive = true;
  Ref<AudioSource> audio;
  int levelUp = 100;
  bool ArrowEnable = true;
  float tm = 0;
  Ref<PlaneJumpSystem> drop_;
  int botsAtStart_ = 0;
  int liveBots_ = 0;
};

}  // namespace isl
