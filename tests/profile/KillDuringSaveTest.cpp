// A process killed while it saves the profile over and over leaves one whole
// save in prefs.sqlite, never a mixture of two.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "profile/SavePlayerData.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

// Every field of save number i is derived from i.
void FillFrom(ProfileRecord& r, int i) {
  r.coin = i;
  r.rank = i + 1;
  r.head = i + 2;
  r.shoes = i + 3;
  r.pant = i + 4;
  r.jacket = i + 5;
  r.hat = i + 6;
  r.GraphicsQuality = i + 7;
  r.ColorGrading = i + 8;
  // The float factors are powers of two, so each product is exact in a float for the save numbers
  // reached here, and the test can compare the stored values with plain equality.
  r.CamSX = i * 0.5f;
  r.CamSY = i * 0.25f;
  r.AimSX = i * 0.125f;
  r.AimSY = i * 2.0f;
  r.SFX = i * 4.0f;
  r.MUSIC = i * 8.0f;
  r.playerName = "name" + std::to_string(i);
  // Adding ten million keeps the number at eight digits: save 12 gets "P10000012".
  r.playerID = "P" + std::to_string(10000000 + i);
}

// Runs in the forked child and never returns, so the child cannot fall through into the parent's
// half of the test.
[[noreturn]] void SaveForever(const std::string& dataDir, int ready) {
  Log::SetEchoToStderr(false);
  AppConfig cfg;
  cfg.dataDir = dataDir;
  Application app(cfg);
  SavePlayerData* data = nullptr;
  app.scenes().Register(0, "saves", [&](Scene& s) {
    data = &s.CreateNode("PlayerData").AddComponent<SavePlayerData>();
  });
  app.scenes().LoadSceneNow(0);
  data->LoadLocal();
  // Continues from the coin the last round left in the store, so save numbers keep rising from
  // round to round. On the empty store of the first round coin is 0 and the first save is number
  // 1.
  int start = data->coin + 1;
  for (int i = start;; ++i) {
    FillFrom(*data, i);
    data->SaveLocal();
    // The byte goes out only after the first SaveLocal has returned, so the parent never kills a
    // child that has saved nothing.
    if (i == start) {
      char c = 1;
      (void)!write(ready, &c, 1);
    }
  }
}

TEST(KillDuringSave, TheStoreHoldsOneWholeSave) {
  test::TempDir dir;
  int lastSeen = 0;
  for (int round = 0; round < 6; ++round) {
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(pipefd[0]);
      SaveForever(dir.path, pipefd[1]);
    }
    // With the parent's copy of the write end closed, a child that dies early makes the read below
    // return 0 instead of blocking forever.
    close(pipefd[1]);
    char c;
    ASSERT_EQ(read(pipefd[0], &c, 1), 1) << "the saving process did not start";
    close(pipefd[0]);
    // The waits are 3, 10, 17, 24, 31 and 38 ms, so the kill lands at different points of the save
    // loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 + 7 * round));
    kill(pid, SIGKILL);
    int status = 0;
    // Waits until the child is really gone before its store is opened here.
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    PreferenceStore store(dir.path + "/prefs.sqlite");
    EXPECT_TRUE(store.movedAsidePath().empty()) << "the store was damaged";
    ASSERT_TRUE(store.HasKey("Coin"));
    int i = store.GetInt("Coin", -1);
    EXPECT_GT(i, lastSeen) << "a later run saved nothing";
    lastSeen = i;
    ProfileRecord expect;
    // Coin tells which save is in the file, and every other key must match it. With Coin 12, Rank
    // must be 13 and PlayerName "name12"; a value from save 11 or 13 would fail.
    FillFrom(expect, i);
    EXPECT_EQ(store.GetInt("Rank", -1), expect.rank);
    EXPECT_EQ(store.GetInt("Head", -1), expect.head);
    EXPECT_EQ(store.GetInt("Shoes", -1), expect.shoes);
    EXPECT_EQ(store.GetInt("Pant", -1), expect.pant);
    EXPECT_EQ(store.GetInt("Jacket", -1), expect.jacket);
    EXPECT_EQ(store.GetInt("Hat", -1), expect.hat);
    EXPECT_EQ(store.GetInt("GQ", -1), expect.GraphicsQuality);
    EXPECT_EQ(store.GetInt("CG", -1), expect.ColorGrading);
    EXPECT_EQ(store.GetFloat("CamSX", -1), expect.CamSX);
    EXPECT_EQ(store.GetFloat("CamSY", -1), expect.CamSY);
    EXPECT_EQ(store.GetFloat("AimSX", -1), expect.AimSX);
    EXPECT_EQ(store.GetFloat("AimSY", -1), expect.AimSY);
    EXPECT_EQ(store.GetFloat("SFX", -1), expect.SFX);
    EXPECT_EQ(store.GetFloat("MUSIC", -1), expect.MUSIC);
    EXPECT_EQ(store.GetString("PlayerName"), expect.playerName);
    EXPECT_EQ(store.GetString("PlayerID"), expect.playerID);
  }
}

}  // namespace
}  // namespace isl
