// The server as a client meets it: a real islandfall-cloud on loopback.
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include "cloud-server/CloudTestSupport.hpp"

namespace isl::test {
namespace {

// Tests start the server themselves, so that each can choose its flags, or stop the server and
// start it again on the same database.
class CloudServerTest : public CloudServerFixture {};

// Saves the edge values of each type in one request and compares them after a full trip through
// JSON and the database.
TEST_F(CloudServerTest, EveryValueTypeComesBackAsItWasSaved) {
  StartServer();
  Account a = SignUp();
  // The long string is 4096 bytes, the largest value accepted, and the integers reach both ends of
  // 32 bits. The floats include the largest finite one and the smallest above zero, which a
  // careless conversion to text would round away.
  json items = {
      {"Empty", Str("")},
      {"Name", Str("Zoë \"the\" 🏝 \\ /\n")},
      {"Long", Str(std::string(4096, 'x'))},
      {"Zero", Int(0)},
      {"Neg", Int(-1)},
      {"Min", Int(INT32_MIN)},
      {"Max", Int(INT32_MAX)},
      {"Tenth", Flt(static_cast<double>(0.1f))},
      {"NegZero", Flt(-0.0)},
      {"Big", Flt(static_cast<double>(FLT_MAX))},
      {"Tiny", Flt(static_cast<double>(std::numeric_limits<float>::denorm_min()))},
      {"Whole", Flt(3)},
  };
  HttpReply saved = Save(a, items);
  ASSERT_EQ(saved.status, 200) << saved.body.dump();
  EXPECT_EQ(saved.body["saved"], items.size());
  json back = Load(a);
  ASSERT_EQ(back.size(), items.size()) << back.dump();
  for (auto& [key, item] : items.items()) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(back.contains(key));
    EXPECT_EQ(back[key]["type"], item["type"]);
    // Only the float has to survive: the text sent back may parse to a slightly different double,
    // so both sides are narrowed before they are compared.
    if (item["type"] == "float")
      EXPECT_EQ(static_cast<float>(back[key]["value"].get<double>()),
                static_cast<float>(item["value"].get<double>()));
    else
      EXPECT_EQ(back[key]["value"], item["value"]);
  }
  // -0.0 equals 0.0, so the comparison in the loop would not notice a lost sign.
  EXPECT_TRUE(std::signbit(back["NegZero"]["value"].get<double>()));
  // A key can change type; keys not sent are left alone; a subset loads alone.
  ASSERT_EQ(Save(a, {{"Zero", Str("now text")}}).status, 200);
  // A key the player does not hold is left out of the answer and does not make the request fail.
  json some = Load(a, "Zero,Max,Missing");
  EXPECT_EQ(some, json({{"Zero", Str("now text")}, {"Max", Int(INT32_MAX)}}));
}

// Both players use the same key names, so items stored by key alone, without the player, would
// show up here as a leak or an overwrite.
TEST_F(CloudServerTest, APlayerReachesOnlyTheirOwnItems) {
  StartServer();
  Account a = SignUp(), b = SignUp();
  ASSERT_NE(a.player, b.player);
  ASSERT_EQ(Save(a, {{"Coin", Int(100)}, {"PlayerName", Str("A")}}).status, 200);
  // B sees none of A's keys, and writing the same keys changes only B's copy.
  EXPECT_EQ(Load(b, "Coin,PlayerName"), json::object());
  ASSERT_EQ(Save(b, {{"Coin", Int(1)}}).status, 200);
  EXPECT_EQ(Load(a, "Coin"), json({{"Coin", Int(100)}}));
  EXPECT_EQ(Load(b), json({{"Coin", Int(1)}}));
  // A session is not a credential and a credential is not a session.
  EXPECT_EQ(client->Send("GET", "/v1/items", {}, a.credential).status, 401);
  // Both tokens have the same shape, so the server has to refuse each by what it was issued for.
  EXPECT_EQ(client->Send("POST", "/v1/sessions", "{}", a.session).status, 401);
}

// Both rate limits are off, because this long run of requests from one address could otherwise be
// answered with 429 in place of the error under test.
TEST_F(CloudServerTest, RefusedRequestsGetAJsonErrorAndChangeNothing) {
  StartServer({"--player-rate", "0", "--address-rate", "0"});
  Account a = SignUp();
  ASSERT_EQ(Save(a, {{"Coin", Int(7)}}).status, 200);
  // Copied before the next sign-in, so that `old` keeps the replaced session for the replay case.
  Account old = a;
  a.session = SignIn(a.credential);  // a newer sign-in replaces the old session
  // 70 KiB of spaces is over the body limit. The expected answer is 413, so size has to be judged
  // before the text is parsed.
  std::string big(70 * 1024, ' ');
  // 300 small, valid and distinct items, so that only their number can be the reason for the
  // refusal.
  std::string tooMany = "{\"items\":{";
  for (int i = 0; i < 300; ++i)
    tooMany += (i ? "," : "") + ("\"k" + std::to_string(i) + "\":") + Int(i).dump();
  tooMany += "}}";
  // `bearer` is a bare token, while `authorization` is a whole header value for the case that uses
  // another scheme. With both empty the request carries no credentials.
  struct Case {
    const char* name;
    std::string method, path, body, bearer, authorization;
    int status;
    std::string code;
  };
  const std::string s = a.session;
  // Bodies that cannot be read as a save get 400, readable ones with a bad key, type or value 422,
  // and anything over a size or count limit 413. Several cases try to write Coin as 9, which the
  // check after the loop would reveal.
  std::vector<Case> cases = {
      {"malformed JSON", "PUT", "/v1/items", "{\"items\":", s, "", 400, "malformed_json"},
      {"not an object", "PUT", "/v1/items", "[1,2]", s, "", 400, "malformed_body"},
      {"no items", "PUT", "/v1/items", "{\"Coin\":1}", s, "", 400, "malformed_body"},
      {"bad key", "PUT", "/v1/items", R"({"items":{"Co in":{"type":"int","value":1}}})", s, "", 422,
       "bad_key"},
      {"long key", "PUT", "/v1/items", json{{"items", {{std::string(65, 'k'), Int(1)}}}}.dump(), s,
       "", 422, "bad_key"},
      {"unknown type", "PUT", "/v1/items", R"({"items":{"Coin":{"type":"bool","value":true}}})", s,
       "", 422, "bad_type"},
      {"wrong value type", "PUT", "/v1/items", R"({"items":{"Coin":{"type":"int","value":"7"}}})",
       s, "", 422, "bad_value"},
      {"int out of range", "PUT", "/v1/items",
       R"({"items":{"Coin":{"type":"int","value":2147483648}}})", s, "", 422, "bad_value"},
      {"fraction as int", "PUT", "/v1/items", R"({"items":{"Coin":{"type":"int","value":1.5}}})", s,
       "", 422, "bad_value"},
      {"float out of range", "PUT", "/v1/items",
       R"({"items":{"SFX":{"type":"float","value":1e39}}})", s, "", 422, "bad_value"},
      {"value too large", "PUT", "/v1/items",
       json{{"items", {{"Name", Str(std::string(4097, 'x'))}}}}.dump(), s, "", 413,
       "value_too_large"},
      {"too many items", "PUT", "/v1/items", tooMany, s, "", 413, "too_many_items"},
      {"body too large", "PUT", "/v1/items", big, s, "", 413, "body_too_large"},
      {"one bad item spoils the save", "PUT", "/v1/items",
       R"({"items":{"Coin":{"type":"int","value":9},"Bad":{"type":"x","value":0}}})", s, "", 422,
       "bad_type"},
      {"no token", "PUT", "/v1/items", R"({"items":{"Coin":{"type":"int","value":9}}})", "", "",
       401, "unauthenticated"},
      {"not bearer", "GET", "/v1/items", "", "", "Basic dXNlcjpwYXNz", 401, "unauthenticated"},
      {"unknown token", "GET", "/v1/items", "", std::string(64, 'a'), "", 401, "invalid_session"},
      {"replayed session", "PUT", "/v1/items", R"({"items":{"Coin":{"type":"int","value":9}}})",
       old.session, "", 401, "invalid_session"},
      {"bad keys query", "GET", "/v1/items?keys=Coin,,Rank", "", s, "", 422, "bad_key"},
      {"sign-in without anything", "POST", "/v1/sessions", "{}", "", "", 401, "unauthenticated"},
      {"sign-in unknown credential", "POST", "/v1/sessions", "{}", std::string(64, 'b'), "", 401,
       "invalid_credential"},
      {"sign-in malformed", "POST", "/v1/sessions", "{\"identity\":", a.credential, "", 400,
       "malformed_json"},
      {"unknown path", "GET", "/v1/nothing", "", s, "", 404, "not_found"},
      {"wrong method", "DELETE", "/v1/items", "", s, "", 405, "method_not_allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpReply r = client->Send(c.method, c.path, c.body, c.bearer, c.authorization);
    EXPECT_EQ(r.status, c.status) << r.body.dump();
    EXPECT_EQ(r.errorCode(), c.code) << r.body.dump();
    // Each refusal must also carry a message that is not empty, besides its code.
    EXPECT_TRUE(r.body["error"].value("message", "").size() > 0) << r.body.dump();
  }
  // Coin still being 7, and alone, shows that no refused save was applied even in part, including
  // the one whose first item was valid.
  EXPECT_EQ(Load(a), json({{"Coin", Int(7)}}));
}

// The limit is on what a player holds in total, so a save small enough on its own can still be
// refused.
TEST_F(CloudServerTest, APlayerHoldsAtMostTheItemLimitAcrossSaves) {
  StartServer();
  Account a = SignUp();
  json first = json::object(), second = json::object();
  for (int i = 0; i < 200; ++i) first["a" + std::to_string(i)] = Int(i);
  for (int i = 0; i < 57; ++i) second["b" + std::to_string(i)] = Int(i);
  ASSERT_EQ(Save(a, first).status, 200);
  HttpReply over = Save(a, second);  // 257 > 256: refused whole
  EXPECT_EQ(over.status, 413);
  EXPECT_EQ(over.errorCode(), "too_many_items");
  // None of the 57 new items was kept, not even the 56 that would have fitted.
  EXPECT_EQ(Load(a).size(), 200u);
  // One fewer makes 200 + 56 = 256, exactly the limit.
  second.erase("b0");  // 256: fits; rewriting held keys adds nothing
  EXPECT_EQ(Save(a, second).status, 200);
  EXPECT_EQ(Save(a, first).status, 200);
  EXPECT_EQ(Load(a).size(), 256u);
}

// Eight requests go out back to back: four use up the burst and the other four are refused. This
// relies on all eight finishing before a second has passed, since the bucket would then have
// earned another token.
TEST_F(CloudServerTest, EachPlayerIsRateLimitedOnTheirOwn) {
  StartServer({"--player-rate", "1", "--address-rate", "0"});  // a burst of 4, then 1 a second
  Account a = SignUp(), b = SignUp();
  int ok = 0;
  HttpReply limited;
  for (int i = 0; i < 8; ++i) {
    HttpReply r = client->Send("GET", "/v1/items", {}, a.session);
    if (r.status == 200)
      ++ok;
    else
      limited = r;
  }
  EXPECT_EQ(ok, 4);
  EXPECT_EQ(limited.status, 429);
  EXPECT_EQ(limited.errorCode(), "rate_limited");
  // At one token a second the wait is at most a second, given here in whole seconds.
  EXPECT_EQ(limited.retryAfter, "1");
  // Another player is not held up by the first.
  EXPECT_EQ(client->Send("GET", "/v1/items", {}, b.session).status, 200);
}

// Six players each write to their own items while four more threads write to one shared account,
// so both separate and contended saves are covered.
TEST_F(CloudServerTest, ConcurrentWritersAllLand) {
  StartServer();
  constexpr int kPlayers = 6, kSaves = 20, kSharedWriters = 4;
  // Filled before any thread starts and only read afterwards, so the threads can share it without
  // a lock.
  std::vector<Account> players;
  for (int i = 0; i < kPlayers; ++i) players.push_back(SignUp());
  Account shared = SignUp();
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int p = 0; p < kPlayers; ++p)
    threads.emplace_back([&, p] {
      // Each thread has a client of its own, so requests really overlap and no connection is
      // shared.
      RawClient own(server->port());
      for (int i = 0; i < kSaves; ++i) {
        json body = {{"items", {{"Coin", Int(i)}, {"k" + std::to_string(i), Int(p)}}}};
        if (own.Send("PUT", "/v1/items", body.dump(), players[p].session).status != 200) ++failures;
      }
    });
  for (int w = 0; w < kSharedWriters; ++w)
    threads.emplace_back([&, w] {
      RawClient own(server->port());
      for (int i = 0; i < kSaves; ++i) {
        // Writer and step are both in the key, as in "w2_7", so no save overwrites another and a
        // lost one shows in the final count.
        json body = {{"items", {{"w" + std::to_string(w) + "_" + std::to_string(i), Int(i)}}}};
        if (own.Send("PUT", "/v1/items", body.dump(), shared.session).status != 200) ++failures;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, 0);
  for (int p = 0; p < kPlayers; ++p) {
    json items = Load(players[p]);
    // Twenty "k" keys and the one Coin that each save rewrites make 21.
    EXPECT_EQ(items.size(), kSaves + 1u);
    // One player's saves are sent one after another, so the last value, 19, must be the one that
    // stays.
    EXPECT_EQ(items["Coin"], Int(kSaves - 1));
    EXPECT_EQ(items["k7"], Int(p));
  }
  // Four writers with 20 keys each leave 80 items.
  EXPECT_EQ(Load(shared).size(), static_cast<size_t>(kSharedWriters * kSaves));
}

// A save that was answered with 200 must survive the process being killed without warning.
TEST_F(CloudServerTest, AKilledServerLosesNothingItAcknowledged) {
  StartServer();
  Account a = SignUp();
  // Holds the number of the latest save answered with 200, and -1 until there is one.
  std::atomic<int> acknowledged{-1};
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    RawClient own(server->port());
    for (int i = 0; !stop && i < 100000; ++i) {
      // The "n" keys go round in a ring of 200, so with Last the player holds at most 201 items
      // and never meets the limit of 256. Both items carry the same number, which lets a
      // half-applied save be told from a whole one.
      json body = {{"items", {{"Last", Int(i)}, {"n" + std::to_string(i % 200), Int(i)}}}};
      HttpReply r = own.Send("PUT", "/v1/items", body.dump(), a.session);
      if (r.status != 200) break;
      acknowledged = i;
    }
  });
  while (acknowledged < 60) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // SIGKILL cannot be caught, so the server gets no chance to flush or close anything.
  int status = server->Stop(SIGKILL);  // in the middle of a write, most likely
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  stop = true;
  writer.join();
  // Read only after the join, when the writer can no longer raise it.
  int acked = acknowledged;
  ASSERT_GE(acked, 60);

  StartServer();  // the same database
  // The old credential works only if the account itself survived the kill.
  a.session = SignIn(a.credential);
  json items = Load(a);
  // Every acknowledged save is there, whole; at most the one in flight went further.
  int last = items["Last"]["value"];
  // The last save may have been stored without its answer getting out, so one more than the
  // acknowledged number is allowed, but never one fewer.
  EXPECT_GE(last, acked);
  EXPECT_LE(last, acked + 1);
  // Checks the newest 200 saves, each still the latest in its slot. If last is 250, i runs from 51
  // to 250: n51 to n199 hold their own numbers, and n0 to n50 hold 200 to 250.
  for (int i = std::max(0, last - 199); i <= last; ++i)
    EXPECT_EQ(items["n" + std::to_string(i % 200)], Int(i)) << i;
}

// Sends secrets by each route a request offers, then searches the whole log for them.
TEST_F(CloudServerTest, ItLogsOneLineARequestAndNoSecret) {
  StartServer();
  Account a = SignUp();
  Save(a, {{"Coin", Int(1)}});
  Load(a);
  client->Send("GET", "/v1/items", {}, std::string(64, 'c'));
  // A token in the query string must be kept out of the log as well, although the path itself is
  // logged.
  client->Send("GET", "/nowhere?token=" + a.session);
  // The log is read after the server has stopped, so that it is complete and includes the closing
  // line.
  server->Stop(SIGTERM);
  std::string log = server->LogText();
  EXPECT_EQ(log.find(a.credential), std::string::npos) << log;
  EXPECT_EQ(log.find(a.session), std::string::npos) << log;
  EXPECT_EQ(log.find(std::string(64, 'c')), std::string::npos) << log;
  // A request line has a UTC time, the address, method, path, status, duration and the player, or
  // "-" where none is known. The match covers the whole line, so the start and stop messages are
  // not counted.
  std::regex line(
      R"(\S+Z 127\.0\.0\.1 (GET|PUT|POST) /\S* \d{3} [0-9.]+ms player=(-|p-[0-9a-f]{32}))");
  int requests = 0;
  std::istringstream in(log);
  for (std::string l; std::getline(in, l);)
    if (std::regex_match(l, line)) ++requests;
  EXPECT_EQ(requests, 6) << log;  // sign-up, sign-in, save, load, bad token, unknown path
  EXPECT_NE(log.find("PUT /v1/items 200"), std::string::npos);
  EXPECT_NE(log.find("GET /v1/items 401"), std::string::npos);
  EXPECT_NE(log.find("islandfall-cloud listening on 127.0.0.1:"), std::string::npos);
  EXPECT_NE(log.find("islandfall-cloud stopping"), std::string::npos);
}

// The exit code tells the cases apart: 0 for help, 2 for arguments that cannot be used, 1 for a
// database that cannot be opened.
TEST_F(CloudServerTest, ItSaysItsUsageAndRefusesBadArguments) {
  std::string out;
  EXPECT_EQ(RunCloudProgram("--help", out), 0);
  EXPECT_NE(out.find("usage: islandfall-cloud [--listen HOST:PORT] [--db FILE"), std::string::npos);
  EXPECT_NE(out.find("default 127.0.0.1:8787"), std::string::npos);
  // Covers an address without a port, a port above 65535, an unknown flag, a flag without its
  // value, a negative rate, and two databases named at once.
  for (const char* bad : {"--listen nowhere", "--listen 1.2.3.4:70000", "--frobnicate", "--db",
                          "--player-rate -1", "--db a.db --postgres dbname=x"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(RunCloudProgram(bad, out), 2);
    EXPECT_NE(out.find("usage:"), std::string::npos);
  }
  EXPECT_EQ(RunCloudProgram("--identity-key-file /nonexistent/key --db " + dbPath(), out), 2);
  EXPECT_NE(out.find("cannot read the identity key file"), std::string::npos);
  // A damaged database stops the server instead of serving an empty copy; the file stays.
  std::ofstream(dbPath()) << std::string(8192, 'j');
  // Port 0 lets the system pick a free port, so a port in use cannot be the reason for the
  // failure.
  EXPECT_EQ(RunCloudProgram("--listen 127.0.0.1:0 --db " + dbPath(), out), 1);
  EXPECT_NE(out.find("is damaged"), std::string::npos) << out;
  EXPECT_EQ(std::filesystem::file_size(dbPath()), 8192u);
}

}  // namespace
}  // namespace isl::test
