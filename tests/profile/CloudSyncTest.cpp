// The cloud mirror: the start-up sequence's key-by-key merge, cloud writes
// gated on sign-in, the cloud read stopping at an unreadable item, the
// failure paths, and writes landing in the order they were saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ProfileTestSupport.hpp"

namespace isl {
namespace {

using test::IsPlayerId;
using CloudSyncTest = test::ProfileFixture;

const char kComplete[] = "CLOUD SAVE COMPLETE ✔";
const char kNoCloud[] = "No Cloud Data Found → Using Local";

CloudData FullCloudCopy() {
  return {{"PlayerName", std::string("Cloudy")},
          {"PlayerID", std::string("P22223333")},
          {"Coin", int32_t{11}},
          {"Rank", int32_t{3}},
          {"Head", int32_t{2}},
          {"Shoes", int32_t{3}},
          {"Pant", int32_t{4}},
          {"Jacket", int32_t{5}},
          {"Hat", int32_t{6}},
          {"GraphicsQuality", int32_t{0}},
          {"ColorGrading", int32_t{3}},
          {"CamSX", 0.3f},
          {"CamSY", 0.35f},
          {"AimSX", 0.2f},
          {"AimSY", 0.25f},
          {"SFX", 0.4f},
          {"MUSIC", 0.45f}};
}

TEST_F(CloudSyncTest, NewDeviceTakesTheCloudCopyAndSendsItBack) {
  ASSERT_TRUE(cloud->Store(FullCloudCopy()));
  SavePlayerData& d = LoadProfileScene();
  EXPECT_FALSE(d.isCloudReady());
  ASSERT_TRUE(FinishStartup());
  EXPECT_TRUE(d.isCloudReady());
  EXPECT_TRUE(d.isLoaded());
  EXPECT_EQ(d.playerName, "Cloudy");
  EXPECT_EQ(d.playerID, "P22223333");
  EXPECT_EQ(d.coin, 11);
  EXPECT_EQ(d.rank, 3);
  EXPECT_EQ(d.head, 2);
  EXPECT_EQ(d.hat, 6);
  EXPECT_EQ(d.GraphicsQuality, 0);
  EXPECT_EQ(d.ColorGrading, 3);
  EXPECT_EQ(d.CamSY, 0.35f);
  EXPECT_EQ(d.MUSIC, 0.45f);
  EXPECT_EQ(log.Count(kComplete), 1);
  EXPECT_EQ(log.Count(kNoCloud), 0);
  // The merged record went back; the local store waits for a local save.
  for (const auto& [key, value] : FullCloudCopy())
    EXPECT_EQ(CloudText(key), CloudValueText(value)) << key;
  EXPECT_TRUE(prefs().Keys().empty());
}

TEST_F(CloudSyncTest, AFullLocalStoreWinsAndOverwritesTheCloud) {
  ASSERT_TRUE(cloud->Store(FullCloudCopy()));
  {
    SavePlayerData& writer = LoadProfileScene();
    writer.playerName = "Local";
    writer.playerID = "P44445555";
    writer.coin = 90;
    writer.GraphicsQuality = 5;
    writer.ColorGrading = 2;
    writer.CamSX = 0.9f;
    writer.SaveLocal();  // before its first frame: local only
  }
  SavePlayerData& d = LoadProfileScene();
  ASSERT_TRUE(FinishStartup());
  EXPECT_EQ(d.playerName, "Local");
  EXPECT_EQ(d.playerID, "P44445555");
  EXPECT_EQ(d.coin, 90);
  EXPECT_EQ(d.head, 1);  // stored locally as the default, so the cloud's 2 loses
  EXPECT_EQ(d.GraphicsQuality, 5);
  EXPECT_EQ(CloudText("PlayerName"), "Local");
  EXPECT_EQ(CloudText("Coin"), "90");
  EXPECT_EQ(CloudText("Head"), "1");
  EXPECT_EQ(CloudText("CamSX"), CloudValueText(0.9f));
  // The settings travel under the cloud's names, never under the local ones.
  EXPECT_EQ(CloudText("GraphicsQuality"), "5");
  EXPECT_EQ(CloudText("ColorGrading"), "2");
  EXPECT_EQ(CloudText("GQ"), "<absent>");
  EXPECT_EQ(CloudText("CG"), "<absent>");
  EXPECT_FALSE(prefs().HasKey("GraphicsQuality"));
  EXPECT_FALSE(prefs().HasKey("ColorGrading"));
}

TEST_F(CloudSyncTest, LocalAndCloudMergeKeyByKey) {
  // Cloud: coin, rank, camera; local: coin and name. Nowhere: music, id.
  ASSERT_TRUE(cloud->Store({{"Coin", int32_t{11}}, {"Rank", int32_t{3}}, {"CamSX", 0.3f}}));
  prefs().SetInt("Coin", 50);
  prefs().SetString("PlayerName", "Mixed");
  prefs().Flush();
  SavePlayerData& d = LoadProfileScene();
  ASSERT_TRUE(FinishStartup());
  EXPECT_EQ(d.coin, 50);                // local wins
  EXPECT_EQ(d.playerName, "Mixed");     // local only
  EXPECT_EQ(d.rank, 3);                 // cloud only
  EXPECT_EQ(d.CamSX, 0.3f);             // cloud only
  EXPECT_EQ(d.MUSIC, 1.0f);             // neither: default
  EXPECT_TRUE(IsPlayerId(d.playerID));  // neither: a fresh id
  EXPECT_EQ(CloudText("Coin"), "50");
  EXPECT_EQ(CloudText("Rank"), "3");
  EXPECT_EQ(CloudText("PlayerID"), d.playerID);
  EXPECT_EQ(CloudText("MUSIC"), "1");
  EXPECT_FALSE(prefs().HasKey("Rank"));
  EXPECT_FALSE(prefs().HasKey("PlayerID"));
}

TEST_F(CloudSyncTest, AnIdOnlyInTheCloudIsKept) {
  ASSERT_TRUE(cloud->Store({{"PlayerID", std::string("P31415926")}}));
  SavePlayerData& d = LoadProfileScene();
  ASSERT_TRUE(FinishStartup());
  EXPECT_EQ(d.playerID, "P31415926");
}

TEST_F(CloudSyncTest, ASaveBeforeSignInCompletesStaysLocal) {
  cloud->settings().latency = 0.5f;
  SavePlayerData& d = LoadProfileScene();
  Step(3);  // the start-up sequence is waiting for the services
  ASSERT_FALSE(d.isCloudReady());
  d.coin = 33;
  d.SaveCoin();
  d.SavePlayerName("Early");
  EXPECT_FALSE(d.cloudWritePending());
  EXPECT_EQ(StoredPrefs()->GetInt("Coin", -1), 33);
  EXPECT_EQ(StoredPrefs()->GetString("PlayerName"), "Early");
  EXPECT_TRUE(cloud->StoredItems().empty());
  EXPECT_EQ(log.Count(kComplete), 0);
  // The start-up sequence later sends the record it merged, which includes them.
  ASSERT_TRUE(FinishStartup(600));
  EXPECT_EQ(log.Count(kComplete), 1);
  EXPECT_EQ(CloudText("Coin"), "33");
}

TEST_F(CloudSyncTest, AnUnreadableItemStopsTheReadAtThatKey) {
  struct Case {
    const char* corrupt;
    // Fields in cloud order up to the damaged key take the cloud copy.
    int appliedBefore;
  };
  const Case cases[] = {{"PlayerName", 0}, {"Rank", 3}, {"GraphicsQuality", 9}, {"MUSIC", 16}};
  std::vector<std::unique_ptr<test::TempDir>> devices;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.corrupt);
    // A device and cloud of its own.
    test::TempDir& fresh = *devices.emplace_back(std::make_unique<test::TempDir>());
    app.reset();
    AppConfig cfg;
    cfg.dataDir = fresh.path;
    cfg.seed = 7;
    cfg.seeded = true;
    app = std::make_unique<Application>(cfg);
    EmbeddedCloudSettings s;
    s.latency = 0.05f;
    s.corruptKeys = {c.corrupt};
    cloud = std::make_shared<EmbeddedCloudSave>(*app, s);
    app->SetService<ICloudSave>(cloud);
    ASSERT_TRUE(cloud->Store(FullCloudCopy()));
    log.Clear();

    SavePlayerData& d = LoadProfileScene();
    ASSERT_TRUE(StepUntil([&] { return d.isLoaded(); }, 300));
    EXPECT_EQ(log.Count(kNoCloud), 1);
    // The start-up sequence reads the local store (empty) right after, so
    // the fields show what the read applied.
    const std::vector<std::string>& keys = SavePlayerData::CloudKeys();
    CloudData now = d.CloudRecord();
    CloudData cloudCopy = FullCloudCopy();
    CloudData defaults = SavePlayerData().CloudRecord();
    ASSERT_EQ(now.size(), keys.size());
    for (size_t k = 0; k < keys.size(); ++k) {
      ASSERT_EQ(now[k].first, keys[k]);
      std::string got = CloudValueText(now[k].second);
      if (static_cast<int>(k) < c.appliedBefore) {
        EXPECT_EQ(got, CloudValueText(cloudCopy[k].second)) << keys[k];
      } else if (keys[k] == "PlayerID") {
        EXPECT_TRUE(IsPlayerId(got));
        EXPECT_NE(got, CloudValueText(cloudCopy[k].second));
      } else {
        EXPECT_EQ(got, CloudValueText(defaults[k].second)) << keys[k];
      }
    }
    ASSERT_TRUE(FinishStartup());
  }
  app.reset();  // before the devices' folders go
}

TEST_F(CloudSyncTest, AFailedOrEmptyReadChangesNothing) {
  struct Case {
    bool failLoad;
    bool cloudHasData;
    int failureLines;
  };
  for (Case c : {Case{true, true, 1}, Case{false, false, 0}}) {
    cloud->settings().failLoad = c.failLoad;
    if (c.cloudHasData) {
      ASSERT_TRUE(cloud->Store(FullCloudCopy()));
    }
    log.Clear();
    SavePlayerData& d = LoadProfileScene([](SavePlayerData& s) { s.playerID = "P10101010"; });
    ASSERT_TRUE(FinishStartup());
    EXPECT_EQ(log.Count(kNoCloud), c.failureLines);
    EXPECT_EQ(d.coin, 0);
    EXPECT_EQ(d.playerName, "");
    EXPECT_EQ(d.playerID, "P10101010");
    // The sequence goes on and sends the record.
    EXPECT_EQ(log.Count(kComplete), 1);
    EXPECT_EQ(CloudText("Coin"), "0");
  }
}

TEST_F(CloudSyncTest, AFailedStartLeavesTheProfileLocal) {
  struct Case {
    bool failInit;
    bool failSignIn;
  };
  for (Case c : {Case{true, false}, Case{false, true}}) {
    cloud->settings().failInitialize = c.failInit;
    cloud->settings().failSignIn = c.failSignIn;
    log.Clear();
    SavePlayerData& d = LoadProfileScene();
    ASSERT_TRUE(FinishStartup());
    EXPECT_FALSE(d.isCloudReady());
    // The failure reaches the runtime's error log, once.
    int errors = 0;
    for (const LogEntry& e : log.Entries())
      if (e.level == LogLevel::Error) ++errors;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(log.HasContaining(c.failInit ? "cloud services failed to start"
                                             : "anonymous sign-in failed"));
    // The sequence still reads the local copy, so later saves start from it.
    EXPECT_TRUE(d.isLoaded());
    d.coin = 12;
    d.save();
    EXPECT_FALSE(d.cloudWritePending());
    Step(30);
    EXPECT_EQ(StoredPrefs()->GetInt("Coin", -1), 12);
    EXPECT_TRUE(cloud->StoredItems().empty());
    EXPECT_EQ(log.Count(kComplete), 0);
  }
}

TEST_F(CloudSyncTest, AFailedStartNeverWritesDefaultsOverTheStoredProfile) {
  struct Case {
    const char* what;
    bool failInit;
    bool failSignIn;
    bool damagedFile;
  };
  const Case cases[] = {{"the services fail to start", true, false, false},
                        {"the sign-in is refused", false, true, false},
                        {"cloud.sqlite cannot be read", false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app.reset();
    std::filesystem::remove_all(dir.path);
    std::filesystem::create_directories(dir.path);
    AppConfig cfg;
    cfg.dataDir = dir.path;
    cfg.seed = 3;
    cfg.seeded = true;
    app = std::make_unique<Application>(cfg);
    EmbeddedCloudSettings s;
    s.latency = 0.05f;
    s.failInitialize = c.failInit;
    s.failSignIn = c.failSignIn;
    cloud = std::make_shared<EmbeddedCloudSave>(*app, s);
    app->SetService<ICloudSave>(cloud);
    prefs().SetInt("Coin", 42);
    prefs().SetInt("Rank", 43);
    prefs().SetInt("Head", 44);
    prefs().Flush();
    if (c.damagedFile) {
      std::ofstream(dir.path + "/cloud.sqlite", std::ios::binary) << std::string(4096, 'x');
    }
    log.Clear();
    SavePlayerData& d = LoadProfileScene();
    ASSERT_TRUE(FinishStartup());
    EXPECT_TRUE(d.isLoaded());
    EXPECT_EQ(d.coin, 42);
    d.SavePlayerName("Confirmed");
    Step(30);
    auto stored = StoredPrefs();
    EXPECT_EQ(stored->GetInt("Coin", -1), 42);
    EXPECT_EQ(stored->GetInt("Rank", -1), 43);
    EXPECT_EQ(stored->GetInt("Head", -1), 44);
    EXPECT_EQ(stored->GetString("PlayerName"), "Confirmed");
    // A cloud file that cannot be read is moved aside and the cloud starts afresh.
    EXPECT_EQ(d.isCloudReady(), c.damagedFile);
    if (c.damagedFile) {
      EXPECT_EQ(log.CountContaining("' is unreadable"), 1);
      EXPECT_EQ(CloudText("Coin"), "42");
    }
  }
}

TEST_F(CloudSyncTest, ANameConfirmedBeforeTheProfileIsReadKeepsTheRestOfIt) {
  prefs().SetInt("Coin", 42);
  prefs().SetInt("Rank", 43);
  prefs().Flush();
  cloud->settings().latency = 0.5f;
  SavePlayerData& d = LoadProfileScene();
  Step(2);
  ASSERT_FALSE(d.isLoaded());
  d.SavePlayerName("Quick");
  EXPECT_EQ(StoredPrefs()->GetInt("Coin", -1), 42);
  EXPECT_EQ(StoredPrefs()->GetInt("Rank", -1), 43);
  EXPECT_EQ(StoredPrefs()->GetString("PlayerName"), "Quick");
  ASSERT_TRUE(FinishStartup(600));
}

TEST_F(CloudSyncTest, CloudItemsOfAnotherTypeAreNamedInAWarning) {
  // Another client wrote the coins as text and the camera speed as an integer.
  ASSERT_TRUE(cloud->Store({{"Coin", std::string("12")}, {"CamSX", int32_t{1}}}));
  SavePlayerData& d = LoadProfileScene();
  ASSERT_TRUE(FinishStartup());
  EXPECT_EQ(d.coin, 12);
  EXPECT_EQ(d.CamSX, 1.0f);
  EXPECT_EQ(log.CountContaining("the cloud's 'Coin' is stored with another type"), 1);
  EXPECT_EQ(log.CountContaining("the cloud's 'CamSX' is stored with another type"), 1);
  EXPECT_EQ(log.CountContaining("stored with another type"), 2);
}

TEST_F(CloudSyncTest, WriteFailuresAreSilentForSavesAndLoggedForTheStartupWrite) {
  // The start-up sequence's own write fails: the runtime logs it.
  cloud->settings().failSave = true;
  SavePlayerData& d = LoadProfileScene();
  ASSERT_TRUE(FinishStartup());
  EXPECT_TRUE(d.isCloudReady());
  EXPECT_TRUE(log.HasContaining("cloud save failed"));
  EXPECT_EQ(log.Count(kComplete), 0);
  // A save's write fails quietly; the local save stands.
  log.Clear();
  d.coin = 8;
  d.save();
  ASSERT_TRUE(StepUntil([&] { return !d.cloudWritePending(); }, 120));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(StoredPrefs()->GetInt("Coin", -1), 8);
  EXPECT_EQ(CloudText("Coin"), "<absent>");
  // Once the service works again the next save goes through.
  cloud->settings().failSave = false;
  d.coin = 9;
  d.SaveCoin();
  ASSERT_TRUE(StepUntil([&] { return !d.cloudWritePending(); }, 120));
  EXPECT_EQ(CloudText("Coin"), "9");
  EXPECT_EQ(log.Count(kComplete), 1);
}

TEST_F(CloudSyncTest, ASlowEarlyWriteNeverOverwritesALaterOne) {
  SavePlayerData& d = LoadProfileScene();
  ASSERT_TRUE(FinishStartup());
  log.Clear();
  cloud->settings().latency = 1.0f;  // the first write is slow
  d.coin = 100;
  d.save();
  ASSERT_TRUE(d.cloudWritePending());
  Step(2);
  cloud->settings().latency = 0.05f;  // later ones are fast
  d.coin = 200;
  d.SaveCoin();
  Step(2);
  d.coin = 300;
  d.rank = 4;
  d.SaveRank();
  ASSERT_TRUE(StepUntil([&] { return !d.cloudWritePending(); }, 300));
  EXPECT_EQ(CloudText("Coin"), "300");
  EXPECT_EQ(CloudText("Rank"), "4");
  // The slow write, then one write carrying the latest values: the middle
  // save was superseded before it went out.
  EXPECT_EQ(log.Count(kComplete), 2);
}

TEST_F(CloudSyncTest, AWaitedWriteCompletesOnceItsValuesAreInTheCloud) {
  SavePlayerData& d = LoadProfileScene();
  ASSERT_TRUE(FinishStartup());
  cloud->settings().latency = 0.5f;
  d.coin = 1;
  d.save();  // in flight
  d.coin = 2;
  bool finished = false;
  struct Waiter : Behaviour {
    SavePlayerData* target;
    bool* flag;
    TimedRoutine Run() {
      TimedRoutine write = target->SaveToCloud();
      co_await write;
      *flag = true;
    }
  };
  Waiter& w = d.node().AddComponent<Waiter>();
  w.target = &d;
  w.flag = &finished;
  w.StartRoutine(w.Run());
  ASSERT_TRUE(StepUntil([&] { return finished; }, 300));
  EXPECT_EQ(CloudText("Coin"), "2");
}

TEST_F(CloudSyncTest, EveryScenesStoreRunsTheSequenceOnTheSameAccount) {
  SavePlayerData& first = LoadProfileScene();
  ASSERT_TRUE(FinishStartup());
  std::string account = cloud->PlayerId();
  first.coin = 5;
  first.save();
  ASSERT_TRUE(StepUntil([&] { return !first.cloudWritePending(); }, 120));
  log.Clear();
  SavePlayerData& second = LoadProfileScene();
  EXPECT_FALSE(second.isCloudReady());
  ASSERT_TRUE(FinishStartup());
  EXPECT_TRUE(second.isCloudReady());
  EXPECT_EQ(second.coin, 5);
  EXPECT_EQ(cloud->PlayerId(), account);
  EXPECT_EQ(log.Count(kComplete), 1);
}

// A match saves its last coins just before its result button changes the
// scene: the write queued behind one still being sent must not be lost with
// the profile object.
TEST_F(CloudSyncTest, AQueuedWriteReachesTheCloudAcrossASceneChange) {
  struct Case {
    const char* name;
    bool nextSceneHasProfile;
  };
  for (const Case& c : {Case{"to a scene without a profile", false},
                        Case{"to a scene with its own profile", true}}) {
    SCOPED_TRACE(c.name);
    SavePlayerData& d = LoadProfileScene();
    ASSERT_TRUE(FinishStartup());
    log.Clear();
    for (int coins : {5, 9, 11}) {
      d.coin = coins;
      d.SaveCoin();
    }
    ASSERT_TRUE(d.cloudWritePending());
    // The scene changes at the end of this very frame.
    app->scenes().Register(1, "next", [&](Scene& s) {
      s.CreateNode("Other");
      if (c.nextSceneHasProfile) s.CreateNode("PlayerData").AddComponent<SavePlayerData>();
    });
    app->scenes().LoadScene(1);
    Step();
    ASSERT_EQ(app->activeScene().name(), "next");
    EXPECT_EQ(StoredPrefs()->GetInt("Coin", -1), 11);
    // Without any start-up sync of a next scene the cloud gets 11 and keeps it.
    ASSERT_TRUE(StepUntil([&] { return CloudText("Coin") == "11"; }, 60));
    Step(60);
    EXPECT_EQ(CloudText("Coin"), "11");
    // The handed-off write reports its success like any other.
    EXPECT_GE(log.Count(kComplete), 1);
  }
}

// The hand-off keeps the order of the writes: a slow one under way when the
// scene changes lands before the queued one, which is the one the cloud keeps.
TEST_F(CloudSyncTest, AHandedOffWriteWaitsForTheOneUnderWay) {
  SavePlayerData& d = LoadProfileScene();
  ASSERT_TRUE(FinishStartup());
  cloud->settings().latency = 1.0f;
  d.coin = 5;
  d.SaveCoin();
  Step(2);
  cloud->settings().latency = 0.05f;
  d.coin = 11;
  d.SaveCoin();
  app->scenes().Register(1, "next", [](Scene& s) { s.CreateNode("Other"); });
  app->scenes().LoadScene(1);
  Step();
  ASSERT_TRUE(StepUntil([&] { return CloudText("Coin") == "5"; }, 120));
  ASSERT_TRUE(StepUntil([&] { return CloudText("Coin") == "11"; }, 60));
  Step(60);
  EXPECT_EQ(CloudText("Coin"), "11");
}

TEST_F(CloudSyncTest, WithoutACloudServiceTheProfileStaysLocal) {
  app->SetService<ICloudSave>(std::shared_ptr<ICloudSave>());
  SavePlayerData& d = LoadProfileScene();
  Step(5);
  EXPECT_FALSE(d.isCloudReady());
  EXPECT_TRUE(log.HasContaining("no cloud save service"));
  d.coin = 3;
  d.save();
  EXPECT_EQ(StoredPrefs()->GetInt("Coin", -1), 3);
}

}  // namespace
}  // namespace isl
