// Damaged preference files: whatever the damage, the store never throws or
// uses it silently. A file that fails its integrity check or holds rows no
// writer makes is moved aside unchanged with one error line and the game
// starts from a fresh store; a value of the wrong type is named in a warning
// and reads as absent.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/Log.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "support/SqliteFile.hpp"
#include "support/TestApp.hpp"

using namespace isl;
using namespace isl::test;

namespace {

class PreferenceDamageTest : public ::testing::Test {
 protected:
  PreferenceDamageTest() { Log::SetEchoToStderr(false); }
  ~PreferenceDamageTest() override { Log::SetEchoToStderr(true); }
  int Errors() const {
    int n = 0;
    for (const LogEntry& e : log.Entries()) n += e.level == LogLevel::Error;
    return n;
  }
  /// A sound store written by the game, with enough keys to span pages.
  void WriteProfile() {
    PreferenceStore p(path);
    p.SetInt("Coin", 42);
    p.SetInt("Rank", 43);
    p.SetString("PlayerName", "Ada");
    for (int i = 0; i < 300; ++i) p.SetString("filler" + std::to_string(i), std::string(40, 'f'));
    ASSERT_TRUE(p.Flush());
  }

  TempDir dir;
  std::string path = dir.path + "/prefs.sqlite";
  LogCapture log;
};

TEST_F(PreferenceDamageTest, DamagedFilesAreMovedAsideUnchangedAndTheStoreStartsFresh) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> damage;
  };
  const Case cases[] = {
      {"a NULL key (a table without the constraint)",
       [](const std::string& p) {
         ASSERT_TRUE(RunSql(p,
                            "CREATE TABLE prefs(key TEXT, type INTEGER, value);"
                            "INSERT INTO prefs VALUES('Coin', 0, 42), (NULL, 2, 'who');"));
       }},
      {"a NULL value",
       [](const std::string& p) {
         ASSERT_TRUE(RunSql(p,
                            "CREATE TABLE prefs(key TEXT, type INTEGER, value);"
                            "INSERT INTO prefs VALUES('Coin', 0, NULL);"));
       }},
      {"a NULL type",
       [](const std::string& p) {
         ASSERT_TRUE(RunSql(p,
                            "CREATE TABLE prefs(key TEXT, type INTEGER, value);"
                            "INSERT INTO prefs VALUES('Coin', NULL, 42);"));
       }},
      {"one key twice",
       [](const std::string& p) {
         ASSERT_TRUE(RunSql(p,
                            "CREATE TABLE prefs(key TEXT, type INTEGER, value);"
                            "INSERT INTO prefs VALUES('Coin', 0, 42), ('Coin', 0, 7);"));
       }},
      {"a smashed index page (the check lists problems, a plain read works)",
       [this](const std::string& p) {
         WriteProfile();
         long long root = QueryInt(
             p, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_prefs_1'");
         ASSERT_GT(root, 1);
         ASSERT_TRUE(SmashPage(p, root));
       }},
      {"a key renamed behind its index's back (only the full check sees it)",
       [](const std::string& p) {
         {
           PreferenceStore small(p);  // one page of rows
           small.SetInt("Coin", 42);
           small.SetString("PlayerName", "Ada");
           small.SetString("PlayerID", "P12345678");
           ASSERT_TRUE(small.Flush());
         }
         long long table = QueryInt(p, "SELECT rootpage FROM sqlite_master WHERE name = 'prefs'");
         ASSERT_GT(table, 0);
         // One letter of the key in the table's own page, as a flipped bit would:
         // a later write of "PlayerName" would update the renamed row instead.
         std::string bytes = ReadBytes(p);
         size_t at = bytes.find("PlayerName", (table - 1) * 4096);
         ASSERT_NE(at, std::string::npos);
         ASSERT_LT(at, static_cast<size_t>(table) * 4096) << "the key is on another page";
         bytes[at + 9] = 'm';
         WriteBytes(p, bytes);
       }},
      {"random bytes", [](const std::string& p) { WriteBytes(p, std::string(8192, '\x37')); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir.path);
    std::filesystem::create_directories(dir.path);
    c.damage(path);
    const std::string before = ReadBytes(path);
    log.Clear();
    std::string moved;
    {
      PreferenceStore p(path);  // must not throw
      moved = p.movedAsidePath();
      ASSERT_FALSE(moved.empty());
      EXPECT_EQ(moved.rfind(path + ".corrupt-", 0), 0u) << moved;
      EXPECT_EQ(Errors(), 1);
      EXPECT_EQ(log.CountContaining("moved to '" + moved + "'"), 1);
      // Fresh: nothing of the damaged file is used.
      EXPECT_FALSE(p.HasKey("Coin"));
      EXPECT_TRUE(p.Keys().empty());
      p.SetInt("Coin", 5);
      EXPECT_TRUE(p.Flush());
    }
    EXPECT_TRUE(ReadBytes(moved) == before) << "the damaged file is kept exactly as it was";
    PreferenceStore again(path);
    EXPECT_EQ(again.GetInt("Coin"), 5);
    EXPECT_TRUE(again.movedAsidePath().empty());
    EXPECT_EQ(Errors(), 1);
  }
}

TEST_F(PreferenceDamageTest, ValuesOfTheWrongTypeAreNamedAndReadAsAbsent) {
  // As another program or a flipped type byte would leave them: the type
  // column says one thing, the value is another.
  ASSERT_TRUE(RunSql(path,
                     "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                     "value NOT NULL);"
                     "INSERT INTO prefs VALUES('Coin', 0, 'forty-two'), ('Rank', 0, 4.5), "
                     "('Head', 0, 9999999999), ('CamSX', 1, 'fast'), ('PlayerName', 2, 17), "
                     "('Pant', 7, 3), ('Hat', 0, 4), ('SFX', 1, 0.25), ('MUSIC', 1, 1);"));
  PreferenceStore p(path);
  EXPECT_TRUE(p.movedAsidePath().empty());
  for (const char* key : {"Coin", "Rank", "Head", "CamSX", "PlayerName", "Pant"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(p.HasKey(key));
    EXPECT_EQ(log.CountContaining(std::string("'") + key + "' holds a value of the wrong type"), 1);
  }
  EXPECT_EQ(p.GetInt("Coin", -1), -1);  // not 0 from coercing the text
  EXPECT_EQ(p.GetInt("Head", -1), -1);  // not a truncated 64-bit number
  EXPECT_EQ(p.GetInt("Hat"), 4);
  EXPECT_FLOAT_EQ(p.GetFloat("SFX"), 0.25f);
  EXPECT_FLOAT_EQ(p.GetFloat("MUSIC"), 1.0f);  // a whole number is a float still
  EXPECT_EQ(log.CountContaining("wrong type"), 6);

  // Reading a key as another type than it holds: one warning naming it.
  log.Clear();
  EXPECT_EQ(p.GetFloat("Hat", -1.0f), -1.0f);
  EXPECT_EQ(p.GetString("Hat", "x"), "x");
  EXPECT_EQ(p.GetInt("Hat"), 4);
  EXPECT_EQ(log.Count("PreferenceStore: 'Hat' holds an int, not a float; reading the default"), 1);
  EXPECT_EQ(log.CountContaining("'Hat'"), 1);

  // NaN cannot be stored (SQLite would keep NULL): refused with a warning.
  p.SetFloat("SFX", std::nanf(""));
  EXPECT_FLOAT_EQ(p.GetFloat("SFX"), 0.25f);
  EXPECT_EQ(log.CountContaining("'SFX' was given NaN"), 1);
}

}  // namespace
