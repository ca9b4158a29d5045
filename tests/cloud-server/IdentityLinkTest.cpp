// Linking saves to game-services users: the server takes only statements
// signed with its identity key, each once and while fresh.
#include <ctime>
#include <fstream>

#include "cloud-server/CloudTestSupport.hpp"
#include "platform/services/IdentityToken.hpp"

namespace isl::test {
namespace {

const char kKey[] = "test-identity-key-0123456789";

class IdentityLinkTest : public CloudServerFixture {
 protected:
  void StartWithKey() {
    std::string keyFile = dir.path + "/identity.key";
    std::ofstream(keyFile) << kKey << "\n";
    StartServer({"--identity-key-file", keyFile});
  }
  static std::string Statement(const std::string& user, int64_t age = 0,
                               const std::string& key = kKey) {
    return SignIdentity(key, user, static_cast<int64_t>(std::time(nullptr)) - age);
  }
  HttpReply SignInAs(const std::string& statement, const std::string& credential = {}) {
    return client->Send("POST", "/v1/sessions", json{{"identity", statement}}.dump(), credential);
  }
};

TEST_F(IdentityLinkTest, ANewDeviceSignedInAsTheSameUserGetsTheSameSave) {
  StartWithKey();
  // First device: anonymous at first, then the user signs in to game services.
  Account first = SignUp();
  ASSERT_EQ(Save(first, {{"Coin", Int(250)}, {"PlayerName", Str("Ann")}}).status, 200);
  HttpReply linked = SignInAs(Statement("local:ann:1000"), first.credential);
  ASSERT_EQ(linked.status, 200) << linked.body.dump();
  EXPECT_EQ(linked.body["playerId"], first.player);
  EXPECT_EQ(linked.body["linked"], true);
  EXPECT_FALSE(linked.body.contains("credential"));  // the device keeps its own

  // A fresh device: no credential, only the user's statement.
  HttpReply fresh = SignInAs(Statement("local:ann:1000"));
  ASSERT_EQ(fresh.status, 200) << fresh.body.dump();
  EXPECT_EQ(fresh.body["playerId"], first.player);
  ASSERT_TRUE(fresh.body.contains("credential"));
  Account second{fresh.body["playerId"], fresh.body["credential"], fresh.body["session"]};
  EXPECT_EQ(Load(second), json({{"Coin", Int(250)}, {"PlayerName", Str("Ann")}}));
  // Its own credential signs it in later without the platform.
  Account later = second;
  later.session = SignIn(second.credential);
  EXPECT_EQ(Load(later, "Coin"), json({{"Coin", Int(250)}}));

  // A device with an anonymous save of its own switches to the user's save.
  Account other = SignUp();
  HttpReply switched = SignInAs(Statement("local:ann:1000"), other.credential);
  ASSERT_EQ(switched.status, 200);
  EXPECT_EQ(switched.body["playerId"], first.player);
  EXPECT_TRUE(switched.body.contains("credential"));
  // Another user gets a save of their own.
  HttpReply bob = SignInAs(Statement("local:bob:1001"));
  ASSERT_EQ(bob.status, 200);
  EXPECT_NE(bob.body["playerId"], first.player);
}

TEST_F(IdentityLinkTest, ForgedUnsignedStaleAndReplayedStatementsAreRefused) {
  StartWithKey();
  Account a = SignUp();
  std::string good = Statement("local:ann:1000");
  std::string forUser = good.substr(0, good.find('.', 4));  // "gs1.<hex user>"
  std::string tampered = good;
  tampered[5] = tampered[5] == '6' ? '7' : '6';  // another user under the same signature
  struct Case {
    const char* name;
    std::string statement;
  };
  std::vector<Case> cases = {
      {"unsigned id", "local:ann:1000"},
      {"signed with another key", Statement("local:ann:1000", 0, "not-the-server-key-000000")},
      {"tampered user", tampered},
      {"no signature", forUser},
      {"stale", Statement("local:ann:1000", 3600)},
      {"from the future", Statement("local:ann:1000", -3600)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpReply r = SignInAs(c.statement, a.credential);
    EXPECT_EQ(r.status, 403) << r.body.dump();
    EXPECT_EQ(r.errorCode(), "identity_refused");
  }
  ASSERT_EQ(SignInAs(good, a.credential).status, 200);
  HttpReply replay = SignInAs(good);
  EXPECT_EQ(replay.status, 403);
  EXPECT_NE(replay.body["error"]["message"].get<std::string>().find("used before"),
            std::string::npos);
  // None of the refused statements linked anything: a fresh statement links to a's save.
  HttpReply fresh = SignInAs(Statement("local:ann:1000"));
  EXPECT_EQ(fresh.body["playerId"], a.player);
}

TEST_F(IdentityLinkTest, AServerWithoutAKeyRefusesEveryIdentity) {
  StartServer();
  HttpReply r = SignInAs(Statement("local:ann:1000"));
  EXPECT_EQ(r.status, 403);
  EXPECT_EQ(r.errorCode(), "identity_refused");
}

}  // namespace
}  // namespace isl::test
