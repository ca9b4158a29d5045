// The store contract, on every backend: SQLite always, PostgreSQL when the
// test script has started one (ISLANDFALL_TEST_POSTGRES holds its connection).
#include <cstdlib>
#include <functional>

#include "PostgresCloudStore.hpp"
#include "SqliteCloudStore.hpp"
#include "cloud-server/CloudTestSupport.hpp"
#include "platform/services/Crypto.hpp"

namespace isl::test {
namespace {

using namespace isl::cloud;

// Holds every store implementation to the same result codes by running one set of assertions
// through the ICloudStore interface. For each backend, SetUp calls its factory to build a store,
// and the tests pass in times as plain numbers, so none of them waits on a clock. The connection
// string read here decides whether the PostgreSQL cases run and what they connect to; an unset
// variable becomes an empty string, because a std::string must not be built from null. Two plain
// tests follow: one looks at the SQLite file on disk, the other drives two server processes over
// HTTP.
std::string PostgresConninfo() {
  const char* c = std::getenv("ISLANDFALL_TEST_POSTGRES");
  return c ? c : "";
}

// Holds a factory, not a ready store, so nothing is opened while the suite is being registered;
// the store is made only when a test runs.
struct Backend {
  const char* name;
  std::function<std::shared_ptr<ICloudStore>(const std::string& dir)> make;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Backend's namespace.
// Without it, a failing case would print the struct as raw bytes.
void PrintTo(const Backend& b, std::ostream* os) {
  *os << b.name;
}

class CloudStoreTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    // The skip comes before make, so no connection is tried without a server. It returns from
    // SetUp with store still null, which is fine because GoogleTest does not run the body of a
    // test skipped here.
    if (std::string(GetParam().name) == "postgres" && PostgresConninfo().empty())
      GTEST_SKIP() << "no PostgreSQL server (the test script starts one when it is installed)";
    store = GetParam().make(dir.path);
  }
  /// Names unique to this run, so a shared database needs no cleaning.
  static std::string Fresh(const std::string& what) { return what + "-" + crypto::RandomHex(8); }

  // Declared before store, so it is destroyed after it: the store lets go of its file before the
  // folder object ends.
  TempDir dir;
  std::shared_ptr<ICloudStore> store;
};

TEST_P(CloudStoreTest, CredentialsSessionsAndTheirEnds) {
  std::string p = Fresh("p"), cred = Fresh("c"), s1 = Fresh("s"), s2 = Fresh("s"), out;
  ASSERT_TRUE(store->CreatePlayer(p, "", cred, 100).ok());
  // The credential is new, so the conflict comes from the player id alone.
  EXPECT_EQ(store->CreatePlayer(p, "", Fresh("c"), 100).code, StoreCode::Conflict);
  ASSERT_TRUE(store->CredentialPlayer(cred, out).ok());
  EXPECT_EQ(out, p);
  EXPECT_EQ(store->CredentialPlayer(Fresh("c"), out).code, StoreCode::NotFound);
  ASSERT_TRUE(store->OpenSession(cred, s1, p, 1000).ok());
  // The end time is exclusive: a session opened until 1000 still answers at 999 and is gone at
  // 1000.
  EXPECT_TRUE(store->SessionPlayer(s1, 999, out).ok());
  EXPECT_EQ(store->SessionPlayer(s1, 1000, out).code, StoreCode::NotFound);  // expired
  // Opening s2 on the same credential ends s1. The next check asks at time 10, far from the end at
  // 1000, so expiry cannot explain the NotFound.
  ASSERT_TRUE(store->OpenSession(cred, s2, p, 1000).ok());
  EXPECT_EQ(store->SessionPlayer(s1, 10, out).code, StoreCode::NotFound);  // replaced
  EXPECT_TRUE(store->SessionPlayer(s2, 10, out).ok());
  // A second device's credential has a session of its own.
  std::string cred2 = Fresh("c"), s3 = Fresh("s");
  ASSERT_TRUE(store->AddCredential(p, cred2, 200).ok());
  ASSERT_TRUE(store->OpenSession(cred2, s3, p, 1000).ok());
  // s2 is asked again after s3 opens: replacement goes by credential, not by player.
  EXPECT_TRUE(store->SessionPlayer(s2, 10, out).ok());
  EXPECT_TRUE(store->SessionPlayer(s3, 10, out).ok());
}

TEST_P(CloudStoreTest, IdentitiesLinkOnceAndNoncesCountOnce) {
  std::string p = Fresh("p"), q = Fresh("p"), user = Fresh("u"), out;
  ASSERT_TRUE(store->CreatePlayer(p, "", Fresh("c"), 1).ok());
  ASSERT_TRUE(store->CreatePlayer(q, "", Fresh("c"), 1).ok());
  EXPECT_EQ(store->IdentityPlayer(user, out).code, StoreCode::NotFound);
  ASSERT_TRUE(store->PlayerIdentity(p, out).ok());
  // A player without an identity is an ok answer with an empty string, whereas looking up an
  // unknown user gives NotFound.
  EXPECT_EQ(out, "");
  ASSERT_TRUE(store->LinkIdentity(p, user).ok());
  // The link is one to one, and three ways of breaking it are refused: a second player taking the
  // user, a linked player taking a second user, and a new player created with a user already
  // taken.
  EXPECT_EQ(store->LinkIdentity(q, user).code, StoreCode::Conflict);
  EXPECT_EQ(store->LinkIdentity(p, Fresh("u")).code, StoreCode::Conflict);
  EXPECT_EQ(store->CreatePlayer(Fresh("p"), user, Fresh("c"), 1).code, StoreCode::Conflict);
  ASSERT_TRUE(store->IdentityPlayer(user, out).ok());
  EXPECT_EQ(out, p);
  std::string nonce = Fresh("n");
  EXPECT_TRUE(store->UseNonce(nonce, 500, 100).ok());
  // Only the last number has moved, from 100 to 200, and it is still below 500, so the nonce is
  // still remembered.
  EXPECT_EQ(store->UseNonce(nonce, 500, 200).code, StoreCode::Conflict);
}

TEST_P(CloudStoreTest, ASaveIsWholeOrNotAtAll) {
  std::string p = Fresh("p");
  ASSERT_TRUE(store->CreatePlayer(p, "", Fresh("c"), 1).ok());
  // The keys are in order because the loads below are compared as vectors, where order counts.
  std::vector<Item> items = {
      {"A", ItemType::Int, "1"}, {"B", ItemType::String, "b"}, {"C", ItemType::Float, "0.5"}};
  ASSERT_TRUE(store->SaveItems(p, items, 4).ok());
  // With A, B and C stored, this list changes A and adds D and E, which makes five distinct keys
  // against a limit of 4. A comes first so that a store writing item by item would already have
  // changed it when the limit is hit.
  std::vector<Item> over = {
      {"A", ItemType::Int, "2"}, {"D", ItemType::Int, "4"}, {"E", ItemType::Int, "5"}};
  EXPECT_EQ(store->SaveItems(p, over, 4).code, StoreCode::TooManyItems);
  std::vector<Item> out;
  ASSERT_TRUE(store->LoadItems(p, nullptr, out).ok());
  EXPECT_EQ(out, items);  // A kept its value: the refused save left nothing behind
  // Asked for as C, A, Z, the items come back as A, C: the order does not follow the request, and
  // an unknown key is left out without an error.
  std::vector<std::string> keys = {"C", "A", "Z"};
  ASSERT_TRUE(store->LoadItems(p, &keys, out).ok());
  EXPECT_EQ(out, (std::vector<Item>{items[0], items[2]}));
  // A player that was never created loads as ok and empty. out still held two items, so the load
  // must also clear it.
  ASSERT_TRUE(store->LoadItems(Fresh("p"), nullptr, out).ok());
  EXPECT_TRUE(out.empty());
}

// The last argument names each case after its backend; GoogleTest needs these names to be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Backends, CloudStoreTest,
                         ::testing::Values(Backend{"sqlite",
                                                   [](const std::string& dir) {
                                                     return std::make_shared<SqliteCloudStore>(
                                                         dir + "/store.db");
                                                   }},
                                           Backend{"postgres",
                                                   [](const std::string&) {
                                                     return std::make_shared<PostgresCloudStore>(
                                                         PostgresConninfo());
                                                   }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SqliteCloudStore, RunsInWalModeAndRefusesADamagedFile) {
  TempDir dir;
  { SqliteCloudStore store(dir.path + "/a.db"); }
  // The store above is closed by the end of its scope before its file is read. WAL mode is
  // recorded in the file header, so it can still be seen after the close.
  std::ifstream wal(dir.path + "/a.db", std::ios::binary);
  // Zeroed, so a missing or short file fails the check instead of comparing leftover memory.
  char header[20] = {};
  wal.read(header, sizeof header);
  EXPECT_EQ(header[18], 2);  // file format write version 2: WAL
  // The temporary stream closes at the end of this statement, so all 8192 bytes are on disk before
  // the store opens them.
  std::ofstream(dir.path + "/junk.db") << std::string(8192, 'j');
  EXPECT_THROW(SqliteCloudStore(dir.path + "/junk.db"), std::runtime_error);
}

// Servers hold no state a store does not: two of them on one database serve
// one player in turn, as a load balancer would send them.
TEST(PostgresCloudServers, TwoServersShareOneDatabase) {
  if (PostgresConninfo().empty())
    GTEST_SKIP() << "no PostgreSQL server (the test script starts one when it is installed)";
  TempDir d1, d2;
  // The servers get separate folders, so the database is the only thing they can share.
  CloudServerProcess one(d1.path, {"--postgres", PostgresConninfo(), "--player-rate", "0"});
  CloudServerProcess two(d2.path, {"--postgres", PostgresConninfo(), "--player-rate", "0"});
  ASSERT_TRUE(one.Start()) << one.LogText();
  ASSERT_TRUE(two.Start()) << two.LogText();
  // The steps alternate between the servers, so each one depends on something the other wrote: the
  // player on one, the session on two, the save on one, the load on two.
  RawClient a(one.port()), b(two.port());
  HttpReply up = a.Send("POST", "/v1/players", "{}");
  ASSERT_EQ(up.status, 201);
  HttpReply in = b.Send("POST", "/v1/sessions", "{}", up.body["credential"]);
  ASSERT_EQ(in.status, 200);
  std::string session = in.body["session"];
  ASSERT_EQ(a.Send("PUT", "/v1/items", json{{"items", {{"Coin", Int(5)}}}}.dump(), session).status,
            200);
  HttpReply back = b.Send("GET", "/v1/items?keys=Coin", {}, session);
  EXPECT_EQ(back.body["items"], json({{"Coin", Int(5)}}));
  EXPECT_NE(one.LogText().find("with postgresql database"), std::string::npos);
  // A connection string can carry a password, so the log may name the kind of database but not
  // show that word.
  EXPECT_EQ(one.LogText().find("password"), std::string::npos);
}

}  // namespace
}  // namespace isl::test
