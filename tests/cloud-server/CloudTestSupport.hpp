// A server on loopback and a raw HTTP client for it, with the steps every
// server test takes: sign up, sign in, save, load.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/CloudServerProcess.hpp"
#include "support/TestApp.hpp"

namespace isl::test {

using nlohmann::json;

// Runs a real server process for a test and talks to it over HTTP. StartServer must come first: it
// launches the process on the fixture's own database and then builds the client for its port,
// which all the account steps use. SignUp goes on through SignIn, and the session it gets is what
// Save and Load send as their bearer token. Sign-up, sign-in and load record a test failure and
// return an empty value when the status is wrong, while Save hands back the reply for the test to
// judge.
struct HttpReply {
  int status = 0;  // 0: no answer
  json body;
  std::string retryAfter;
  // Checks the shape first, because indexing a const json object with a missing key is undefined.
  // A body that did not parse is not an object and gives an empty code.
  std::string errorCode() const {
    return body.is_object() && body.contains("error") ? body["error"].value("code", "") : "";
  }
};

class RawClient {
 public:
  explicit RawClient(int port) : http_("127.0.0.1", port) {
    // The limits, in seconds, make a hung server fail the test instead of blocking it.
    http_.set_connection_timeout(2, 0);
    http_.set_read_timeout(5, 0);
    http_.set_tcp_nodelay(true);
  }
  // bearer gets the "Bearer " prefix, while authorization is sent exactly as given, which allows
  // malformed headers. GET and DELETE ignore body, and a method that is not named here goes out as
  // POST.
  HttpReply Send(const std::string& method, const std::string& path, const std::string& body = {},
                 const std::string& bearer = {}, const std::string& authorization = {}) {
    httplib::Headers h;
    if (!bearer.empty()) h.emplace("Authorization", "Bearer " + bearer);
    if (!authorization.empty()) h.emplace("Authorization", authorization);
    httplib::Result r = method == "GET"      ? http_.Get(path, h)
                        : method == "PUT"    ? http_.Put(path, h, body, "application/json")
                        : method == "DELETE" ? http_.Delete(path, h)
                                             : http_.Post(path, h, body, "application/json");
    HttpReply out;
    // No response at all, such as a refused connection or a timeout, leaves status at 0.
    if (!r) return out;
    out.status = r->status;
    // With exceptions off, a body that is not JSON becomes a discarded value, and the status can
    // still be checked.
    out.body = json::parse(r->body, nullptr, false);
    out.retryAfter = r->get_header_value("Retry-After");
    return out;
  }

 private:
  httplib::Client http_;
};

struct Account {
  std::string player, credential, session;
};

/// A server with its own database in a temporary folder.
class CloudServerFixture : public ::testing::Test {
 protected:
  /// Starts a server with `extra` options (rate limits are off unless given).
  void StartServer(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--db", dbPath()};
    bool rate = false;
    // Giving --player-rate drops both defaults, so a test that sets it also gets the server's own
    // address limit unless it passes --address-rate too.
    for (auto& a : extra) rate = rate || a == "--player-rate";
    if (!rate) args.insert(args.end(), {"--player-rate", "0", "--address-rate", "0"});
    args.insert(args.end(), extra.begin(), extra.end());
    server = std::make_unique<CloudServerProcess>(dir.path, args);
    // On failure this returns before client is made, so client stays null.
    ASSERT_TRUE(server->Start()) << server->LogText();
    client = std::make_unique<RawClient>(server->port());
  }
  std::string dbPath() const { return dir.path + "/cloud.db"; }

  Account SignUp() {
    Account a;
    HttpReply up = client->Send("POST", "/v1/players", "{}");
    EXPECT_EQ(up.status, 201) << up.body.dump();
    if (up.status != 201) return a;
    a.player = up.body["playerId"];
    a.credential = up.body["credential"];
    a.session = SignIn(a.credential);
    return a;
  }
  std::string SignIn(const std::string& credential) {
    // This route takes the long-lived credential as its bearer token; the item routes take the
    // session it returns.
    HttpReply in = client->Send("POST", "/v1/sessions", "{}", credential);
    EXPECT_EQ(in.status, 200) << in.body.dump();
    return in.status == 200 ? in.body["session"].get<std::string>() : std::string();
  }
  HttpReply Save(const Account& a, const json& items) {
    return client->Send("PUT", "/v1/items", json{{"items", items}}.dump(), a.session);
  }
  // Empty keys asks for all items. Otherwise keys goes into the query unescaped, so it must
  // already be fit for a URL.
  json Load(const Account& a, const std::string& keys = {}) {
    HttpReply r =
        client->Send("GET", keys.empty() ? "/v1/items" : "/v1/items?keys=" + keys, {}, a.session);
    EXPECT_EQ(r.status, 200) << r.body.dump();
    return r.status == 200 ? r.body["items"] : json();
  }

  TempDir dir;
  std::unique_ptr<CloudServerProcess> server;
  std::unique_ptr<RawClient> client;
};

// The braces make a JSON object, since each inner pair starts with a string: Int(5) is
// {"type":"int","value":5}.
inline json Int(int64_t v) {
  return {{"type", "int"}, {"value", v}};
}
inline json Str(const std::string& v) {
  return {{"type", "string"}, {"value", v}};
}
inline json Flt(double v) {
  return {{"type", "float"}, {"value", v}};
}

}  // namespace isl::test
