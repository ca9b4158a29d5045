// The match controller: coin awards and rank-ups, the live-bot counter and
// its re-scan frame, the win and the loss with their panels, sounds and the
// interstitial, the marker, the lobby button and the trace fields.
#include <gtest/gtest.h>

#include "ads/AdsTestSupport.hpp"
#include "bots/AIController.hpp"
#include "match/GameController.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "platform/ui/Text.hpp"
#include "player/PlayerHealthManager.hpp"
#include "profile/SavePlayerData.hpp"

namespace isl {
namespace {

struct MatchOptions {
  int bots = 2;
  int coins = 0;
  int rank = 0;
  bool arrow = true;
};

class GameControllerTest : public test::AdsFixture {
 protected:
  void Build(const MatchOptions& o = {}) {
    app->prefs().SetInt("Coin", o.coins);
    app->prefs().SetInt("Rank", o.rank);
    app->prefs().Flush();
    bots.clear();
    LoadScene([&, o](Scene& s) {
      content::BuildAdManager(s);
      data = &s.CreateNode("PlayerData").AddComponent<SavePlayerData>();
      SceneNode& group = s.CreateNode("Enemys");
      for (int i = 0; i < o.bots; ++i) {
        SceneNode& b = s.CreateNode("Bot" + std::to_string(i), &group);
        b.set_position({10.0f * (i + 1), 0, 0});
        AIController& ai = b.AddComponent<AIController>();
        ai.set_enabled(false);  // only its health and place matter here
        bots.push_back(&ai);
      }
      SceneNode& p = s.CreateNode("Player");
      health = &p.AddComponent<PlayerHealthManager>();
      health->set_enabled(false);
      SceneNode& musics = s.CreateNode("Musics");
      music = &musics.AddComponent<AudioSource>();
      SceneNode& gcNode = s.CreateNode("GameController");
      voice = &s.CreateNode("Audio", &gcNode).AddComponent<AudioSource>();
      voice->playOnAwake = false;
      gc = &gcNode.AddComponent<GameController>();
      gc->EnemysGroup = &group;
      auto text = [&](const char* name) { return &s.CreateNode(name).AddComponent<Text>(); };
      gc->EnemyCounter = text("Counter");
      gc->coin = text("Coin");
      gc->level = text("Level");
      for (Ref<SceneNode>* panel : {&gc->levelUPGUI, &gc->levelFinished, &gc->levelLose}) {
        SceneNode& n = s.CreateNode("Panel");
        n.SetActive(false);
        *panel = &n;
      }
      auto clip = [](const char* name) {
        return std::make_shared<AudioClip>(name, 8000, std::vector<int16_t>(800));
      };
      gc->LevelUpAudo = clip("level-up");
      gc->LevelFinish = clip("win");
      gc->LoseClip = clip("lose");
      gc->smile = clip("laughter");
      if (o.arrow) {
        arrow = &s.CreateNode("Arrow");
        gc->Arrow = arrow;
      }
    });
  }
  std::string Counter() const { return gc->EnemyCounter->text; }

  std::vector<AIController*> bots;
  SavePlayerData* data = nullptr;
  PlayerHealthManager* health = nullptr;
  AudioSource *music = nullptr, *voice = nullptr;
  GameController* gc = nullptr;
  SceneNode* arrow = nullptr;
};

TEST_F(GameControllerTest, TheRankTableIsNotMonotonic) {
  const int expected[] = {100, 150, 200, 250, 300, 380, 400, 450, 400, 400, 500, 500};
  for (int rank = 0; rank < 12; ++rank)
    EXPECT_EQ(GameController::CoinsToLeaveRank(rank), expected[rank]) << rank;
  EXPECT_EQ(GameController::CoinsToLeaveRank(-3), 100);
}

TEST_F(GameControllerTest, CoinAwardsSaveAndRankUpOnceDroppingTheExcess) {
  struct Case {
    int rank, coins, award;
    int rankAfter, coinsAfter;
    const char* coinText;
    const char* levelText;
  } cases[] = {
      {0, 0, 150, 1, 0, "0 / 150", "2"},       // 50 past the threshold are lost
      {0, 40, 15, 0, 55, "55 / 100", "1"},     // below it
      {0, 85, 15, 1, 0, "0 / 150", "2"},       // exactly on it
      {7, 420, 15, 7, 435, "435 / 450", "8"},  // rank 7 needs 450
      {7, 440, 15, 8, 0, "0 / 400", "9"},      // and rank 8 only 400 again
      {12, 490, 15, 13, 0, "0 / 500", "14"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rank " << c.rank << ", " << c.coins << " + " << c.award);
    Build({.coins = c.coins, .rank = c.rank});
    Step();
    // Bots pay by name on the object "GameController".
    ASSERT_TRUE(app->Find("GameController")
                    ->GetComponent<GameController>()
                    ->CallOperation("addCoin", c.award));
    EXPECT_EQ(data->rank, c.rankAfter);
    EXPECT_EQ(data->coin, c.coinsAfter);
    EXPECT_EQ(gc->coin->text, c.coinText);
    EXPECT_EQ(gc->level->text, c.levelText);
    PreferenceStore stored(dir.path + "/prefs.sqlite");
    EXPECT_EQ(stored.GetInt("Coin", -1), c.coinsAfter);
    EXPECT_EQ(stored.GetInt("Rank", -1), c.rankAfter);
    // The banner follows a rank-up a second later, with its sound, for 5 s.
    bool rankedUp = c.rankAfter != c.rank;
    Step(30);
    EXPECT_FALSE(gc->levelUPGUI->activeSelf());
    Step(40);
    EXPECT_EQ(gc->levelUPGUI->activeSelf(), rankedUp);
    EXPECT_EQ(voice->clip == gc->LevelUpAudo, rankedUp);
    Step(60 * 5);
    EXPECT_FALSE(gc->levelUPGUI->activeSelf());
  }
}

TEST_F(GameControllerTest, FirstFrameShowsTheProfilesLevelAndProgress) {
  Build({.coins = 40, .rank = 2});
  Step();
  EXPECT_EQ(gc->level->text, "3");
  EXPECT_EQ(gc->coin->text, "40 / 200");
  EXPECT_EQ(Counter(), "2");
}

TEST_F(GameControllerTest, TheCounterShowsTenOnTheFrameADestroyedBotIsMet) {
  Build({.bots = 1});
  Step();
  EXPECT_EQ(Counter(), "1");
  app->activeScene().Destroy(bots[0]->node());
  Step();  // removed at the end of this frame
  EXPECT_EQ(Counter(), "1");
  Step();  // the removed bot is met: a re-scan, no win yet
  EXPECT_EQ(Counter(), "10");
  EXPECT_FALSE(gc->winDetected());
  Step();
  EXPECT_EQ(Counter(), "0");
  EXPECT_TRUE(gc->winDetected());
}

TEST_F(GameControllerTest, ABotAtExactlyZeroHealthCountsButIsNeverTheMarkersTarget) {
  Build({.bots = 2});
  bots[0]->HEALTH = 0;  // the nearer one
  Step(200);
  EXPECT_EQ(Counter(), "2");
  EXPECT_FALSE(gc->winDetected());
  // The marker drifts towards the farther bot, high above it.
  EXPECT_GT(arrow->position().x, 12.0f);
  EXPECT_GT(arrow->position().y, 5.0f);
  bots[0]->HEALTH = -1;
  bots[1]->HEALTH = -0.5f;
  Step();
  EXPECT_EQ(Counter(), "0");
  EXPECT_TRUE(gc->winDetected());
  EXPECT_TRUE(log.Has("No Enimy"));
}

TEST_F(GameControllerTest, NoBotsAtTheFirstFrameIsAWinWithPanelSoundAndInterstitial) {
  Build({.bots = 0});
  Step();
  EXPECT_EQ(Counter(), "0");
  EXPECT_TRUE(gc->winDetected());
  EXPECT_FALSE(gc->arrowEnabled());  // no bot to point at
  EXPECT_EQ(log.Count("No Enimy"), 1);
  StepSeconds(2.9f);
  EXPECT_FALSE(screen().fullScreenShowing());
  StepSeconds(0.2f);
  EXPECT_TRUE(screen().fullScreenShowing());  // the interstitial, through the ad manager
  EXPECT_FALSE(gc->levelFinished->activeSelf());
  StepSeconds(1.0f);
  EXPECT_TRUE(gc->levelFinished->activeSelf());
  EXPECT_EQ(voice->clip, gc->LevelFinish);
  EXPECT_FALSE(gc->levelLose->activeSelf());
  EXPECT_EQ(log.Count("No Enimy"), 1);  // once a match
}

TEST_F(GameControllerTest, OnlyHealthBelowZeroLoses) {
  Build({.bots = 1});
  health->Health = 0;
  Step(10);
  EXPECT_FALSE(gc->lossDetected());
  health->Health = -0.01f;
  Step();
  EXPECT_TRUE(gc->lossDetected());
  StepSeconds(3.1f);
  EXPECT_TRUE(screen().fullScreenShowing());
  StepSeconds(1.0f);
  EXPECT_TRUE(gc->levelLose->activeSelf());
  EXPECT_EQ(music->clip, gc->LoseClip);  // the music gives way to the loss tune
  EXPECT_NE(voice->clip, gc->smile);
  StepSeconds(2.1f);
  EXPECT_EQ(voice->clip, gc->smile);
  EXPECT_FALSE(gc->winDetected());
}

TEST_F(GameControllerTest, TheMarkerFloatsClearAboveABotOnAHill) {
  // On low ground the marker keeps its world height whatever the bot's; on
  // a hill as high as that height it stays above the bot, not in the hill.
  struct Case {
    float botY, minY, maxY;
  } cases[] = {{0, 9, 21}, {4, 9, 21}, {20, 29, 35}};
  for (const Case& c : cases) {
    Build({.bots = 1});
    bots[0]->node().set_position({10, c.botY, 0});
    Step(900);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 240; ++i) {
      Step();
      lo = std::min(lo, arrow->position().y);
      hi = std::max(hi, arrow->position().y);
    }
    EXPECT_GE(lo, c.minY - 0.5f) << c.botY;
    EXPECT_LE(hi, c.maxY + 0.5f) << c.botY;
    EXPECT_GT(lo, c.botY + 8) << c.botY;
  }
}

TEST_F(GameControllerTest, WithoutAMarkerTheCountingStillRuns) {
  Build({.bots = 1, .arrow = false});
  Step();
  EXPECT_FALSE(gc->arrowEnabled());
  EXPECT_EQ(Counter(), "1");
}

TEST_F(GameControllerTest, TheLobbyButtonTakesTheKeptZoneAndLoadsTheStartupScene) {
  Build({.bots = 1});
  SceneNode& zone = app->activeScene().CreateNode("Zone");
  zone.set_tag("zoneTT");
  app->DontDestroyOnLoad(zone);
  Ref<SceneNode> kept = &zone;
  Step();
  gc->ClickLobby();
  Step();
  EXPECT_FALSE(kept);
  EXPECT_EQ(app->activeScene().buildIndex(), 0);
}

TEST_F(GameControllerTest, TheTraceCarriesPhaseCoinsRankAndKills) {
  Build({.bots = 2, .coins = 20, .rank = 3});
  Step();
  nlohmann::json line;
  gc->WriteTrace(line);
  EXPECT_EQ(line["match"]["phase"], "plane");  // no drop in this scene: still in the plane
  EXPECT_EQ(line["match"]["coins"], 20);
  EXPECT_EQ(line["match"]["rank"], 3);
  EXPECT_EQ(line["match"]["kills"], 0);
  bots[0]->HEALTH = -1;
  Step();
  gc->WriteTrace(line);
  EXPECT_EQ(line["match"]["kills"], 1);
  health->Health = -1;
  Step();
  gc->WriteTrace(line);
  EXPECT_EQ(line["match"]["phase"], "lost");
}

}  // namespace
}  // namespace isl
