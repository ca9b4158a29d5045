/*
 * Exercises the preference store on real files in temporary folders, mostly by writing with one
 * store object and reading with another, so that the values must come from disk. Writes are
 * visible at once to the object that made them, and Flush commits them. The tests cover typed
 * reads with defaults, a process killed while it flushes, and a file that is no database.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/core/Log.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "support/TestApp.hpp"

using namespace isl;
using isl::test::TempDir;

TEST(PreferenceStore, TypesDefaultsAndPersistence) {
  TempDir dir;
  std::string path = dir.path + "/prefs.sqlite";
  {
    PreferenceStore p(path);
    EXPECT_EQ(p.GetInt("coins", 5), 5);
    EXPECT_EQ(p.GetString("name", "anon"), "anon");
    p.SetInt("coins", 120);
    p.SetFloat("sens", 0.75f);
    // Quotes and semicolons must come back unchanged, which they would not if the text were pasted
    // into an SQL statement.
    p.SetString("name", "Ana \"O'Neil\"; DROP TABLE prefs;");
    p.SetInt("gone", 1);
    EXPECT_EQ(p.GetInt("coins"), 120);  // visible before the flush
    // Another type reads as the default.
    EXPECT_EQ(p.GetFloat("coins", -1.0f), -1.0f);
    EXPECT_EQ(p.GetInt("name", 3), 3);
    ASSERT_TRUE(p.Flush());
    // The key is already on disk from the flush above, so the deletion has to remove a stored row
    // and not just a pending write.
    p.DeleteKey("gone");
    p.SetInt("unflushed", 9);
    ASSERT_TRUE(p.Flush());
  }
  PreferenceStore q(path);
  EXPECT_EQ(q.GetInt("coins"), 120);
  EXPECT_FLOAT_EQ(q.GetFloat("sens"), 0.75f);
  EXPECT_EQ(q.GetString("name"), "Ana \"O'Neil\"; DROP TABLE prefs;");
  EXPECT_FALSE(q.HasKey("gone"));
  EXPECT_EQ(q.GetInt("unflushed"), 9);
  EXPECT_EQ(q.GetInt("int-max"), 0);
  q.SetInt("int-max", INT32_MIN);
  q.Flush();
  // A second store reads the file, so the value cannot come from the memory of q.
  EXPECT_EQ(PreferenceStore(path).GetInt("int-max"), INT32_MIN);
}

TEST(PreferenceStore, KilledDuringFlushLoopLeavesConsistentStore) {
  TempDir dir;
  std::string path = dir.path + "/prefs.sqlite";
  constexpr int kKeys = 40;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    Log::SetEchoToStderr(false);
    PreferenceStore p(path);
    // Every key gets the same number in each round, so a store that mixes two rounds is easy to
    // recognise.
    for (int gen = 1;; ++gen) {
      for (int k = 0; k < kKeys; ++k) p.SetInt("k" + std::to_string(k), gen);
      p.SetString("gen", std::to_string(gen));
      p.Flush();
      // After a few commits, tell the parent it may kill at any moment now.
      if (gen == 3 && write(ready[1], "r", 1) != 1) _exit(1);
    }
  }
  // With the parent's copy of the write end closed, the read below returns 0 if the child dies
  // early, instead of waiting forever.
  close(ready[1]);
  // However busy the machine, the kill lands once flushes are under way.
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1) << "the child never committed";
  close(ready[0]);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  kill(child, SIGKILL);
  int status = 0;
  // Waiting makes sure the child is gone before its file is opened.
  waitpid(child, &status, 0);
  PreferenceStore q(path);
  int gen = q.GetInt("k0", -1);
  EXPECT_GE(gen, 3) << "the child's commits were lost";
  // Whichever round the kill interrupted, all 40 keys must agree: a kill while round 8 is being
  // written may leave all 7s or all 8s, never some of each.
  for (int k = 0; k < kKeys; ++k) EXPECT_EQ(q.GetInt("k" + std::to_string(k), -1), gen) << k;
  EXPECT_EQ(q.GetString("gen"), std::to_string(gen));
}

TEST(PreferenceStore, CorruptFileIsMovedAsideAndKept) {
  TempDir dir;
  std::string path = dir.path + "/prefs.sqlite";
  {
    std::ofstream f(path, std::ios::binary);
    f << "this is not a database, but somebody's data all the same";
  }
  LogCapture log;
  Log::SetEchoToStderr(false);
  PreferenceStore p(path);
  Log::SetEchoToStderr(true);
  EXPECT_EQ(log.CountContaining("moved to"), 1);
  ASSERT_FALSE(p.movedAsidePath().empty());
  std::ifstream kept(p.movedAsidePath());
  std::string content((std::istreambuf_iterator<char>(kept)), {});
  EXPECT_EQ(content, "this is not a database, but somebody's data all the same");
  p.SetInt("fresh", 1);
  EXPECT_TRUE(p.Flush());
  // The original path works as a normal store again after the move.
  EXPECT_EQ(PreferenceStore(path).GetInt("fresh"), 1);
}
