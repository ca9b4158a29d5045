// A damaged cloud.sqlite: the embedded cloud never throws, never leaves a
// caller waiting and never uses the damage. A file that fails its integrity
// check or holds rows no writer makes is moved aside unchanged with one error
// line, and the cloud starts afresh with a new anonymous account.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/app/Application.hpp"
#include "platform/services/EmbeddedCloudSave.hpp"
#include "support/SqliteFile.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

using namespace test;

class CloudDamageTest : public AppFixture {
 public:
  // Steps up to 120 frames, two seconds' worth, for the result. A timeout returns false and leaves
  // out unchanged, so the caller can ASSERT with a message of its own.
  template <class T>
  bool Await(const Future<T>& f, T& out) {
    if (!StepUntil([&] { return f.ready(); }, 120)) return false;
    out = f.get();
    return true;
  }
  int Errors() const {
    int n = 0;
    for (const LogEntry& e : log.Entries()) n += e.level == LogLevel::Error;
    return n;
  }
  // Only the name is kept, so it still fits after a case removes the directory and makes it again.
  std::string path = dir.path + "/cloud.sqlite";
};

// The columns allow NULL, so that RunSql() can plant rows the cloud has to refuse.
const char kSchema[] =
    "CREATE TABLE device(slot INTEGER PRIMARY KEY, account TEXT);"
    "CREATE TABLE accounts(id TEXT PRIMARY KEY, created INTEGER);"
    "CREATE TABLE items(account TEXT, key TEXT, type INTEGER, value TEXT);";

TEST_F(CloudDamageTest, DamagedStoresAreMovedAsideAndTheCloudStartsAfresh) {
  struct Case {
    const char* what;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"a NULL device account",
       [this] {
         ASSERT_TRUE(RunSql(path, std::string(kSchema) + "INSERT INTO device VALUES(0, NULL);"));
       }},
      {"a NULL item key",
       [this] {
         // Only the second item is damaged. The intact Coin row must not be rescued either: the
         // load below asks for Coin and expects nothing.
         ASSERT_TRUE(RunSql(path, std::string(kSchema) +
                                      "INSERT INTO device VALUES(0, 'anon-a');"
                                      "INSERT INTO accounts VALUES('anon-a', 1);"
                                      "INSERT INTO items VALUES('anon-a', 'Coin', 1, '42'),"
                                      "('anon-a', NULL, 1, '43');"));
       }},
      {"a NULL item value",
       [this] {
         ASSERT_TRUE(RunSql(path, std::string(kSchema) +
                                      "INSERT INTO device VALUES(0, 'anon-a');"
                                      "INSERT INTO items VALUES('anon-a', 'Coin', 1, NULL);"));
       }},
      {"a smashed index page",
       [this] {
         {
           // The cloud writes this store itself, because the case needs the index SQLite builds
           // for a key constraint on items, which kSchema does not declare. The inner scope lets
           // go of the cloud before the file is altered from outside.
           auto cloud = std::make_shared<EmbeddedCloudSave>(*app, EmbeddedCloudSettings{});
           CloudData data;
           for (int i = 0; i < 300; ++i)
             data.emplace_back("key" + std::to_string(i), std::string(40, 'v'));
           ASSERT_TRUE(cloud->Store(data));
         }
         long long root = QueryInt(
             path, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_items_1'");
         // Page 1 holds SQLite's file header and schema table, so the root of an index lies beyond
         // it.
         ASSERT_GT(root, 1);
         ASSERT_TRUE(SmashPage(path, root));
       }},
      {"not a database", [this] { WriteBytes(path, std::string(4096, 'x')); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new run on a device of its own.
    app.reset();
    // The application is gone by now, so it holds nothing in the directory being deleted.
    std::filesystem::remove_all(dir.path);
    std::filesystem::create_directories(dir.path);
    AppConfig cfg;
    cfg.dataDir = dir.path;
    app = std::make_unique<Application>(cfg);
    // Comes after the new application, which the index case needs to build its store. An ASSERT
    // that fails inside leaves only the lambda, and the loop body carries on.
    c.damage();
    // Read before the cloud opens the file, for the byte comparison at the end.
    const std::string before = ReadBytes(path);
    // Drops whatever was logged while making the damage, so that the single error counted below
    // belongs to the recovery.
    log.Clear();

    EmbeddedCloudSettings s;
    s.latency = 0.02f;
    auto cloud = std::make_shared<EmbeddedCloudSave>(*app, s);
    Status st;
    ASSERT_TRUE(Await(cloud->InitializeAsync(), st)) << "initialisation never finished";
    EXPECT_TRUE(st.ok) << st.message;
    ASSERT_TRUE(Await(cloud->SignInAnonymouslyAsync(), st)) << "sign-in never finished";
    EXPECT_TRUE(st.ok) << st.message;
    EXPECT_FALSE(cloud->PlayerId().empty());
    CloudLoadResult r;
    // Coin is in two of the hand-made stores and key1 in the one the cloud wrote, so any reuse of
    // old rows would show.
    ASSERT_TRUE(Await(cloud->LoadAsync({"Coin", "key1"}), r));
    EXPECT_TRUE(r.status.ok);
    EXPECT_TRUE(r.items.empty()) << "nothing of the damaged store is used";

    EXPECT_EQ(Errors(), 1);
    EXPECT_EQ(log.CountContaining("cloud store: '" + path + "' is unreadable"), 1);
    std::string moved;
    // Names with -wal or -shm are SQLite's side files; only the database itself is to be compared.
    for (const auto& e : std::filesystem::directory_iterator(dir.path))
      if (e.path().filename().string().rfind("cloud.sqlite.corrupt-", 0) == 0 &&
          e.path().extension() != ".sqlite-wal")
        if (e.path().string().find("-wal") == std::string::npos &&
            e.path().string().find("-shm") == std::string::npos)
          moved = e.path().string();
    ASSERT_FALSE(moved.empty()) << "the damaged store was not moved aside";
    // Compared inside EXPECT_TRUE so that a mismatch does not print the whole binary file.
    EXPECT_TRUE(ReadBytes(moved) == before) << "the damaged file is kept exactly as it was";
  }
}

}  // namespace
}  // namespace isl
