// What the cloud save server does, apart from HTTP: sign-up, sign-in (with
// or without a game-services identity), save and load, each authorised,
// limited and answered with a status and a JSON body.
//
// Secrets: a *credential* (kept by the device, long-lived) signs in and gets
// a *session* (kept in memory, expires); saves and loads take the session.
// A new sign-in with a credential ends that credential's previous session.
// The store keeps both only as SHA-256 hashes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "CloudRequest.hpp"
#include "CloudStore.hpp"
#include "RateLimiter.hpp"

namespace isl::cloud {

struct ServiceConfig {
  Limits limits;
  /// The key game-services identities are signed with; empty: linking is refused.
  std::string identityKey;
  /// How old a signed identity may be, seconds.
  int64_t identityMaxAge = 300;
  /// How long a session lasts, seconds.
  int64_t sessionSeconds = 24 * 3600;
  /// Requests per player per second (0: unlimited) and the burst above it.
  double playerRate = 10;
  double playerBurst = 40;
  /// Sign-ups and sign-ins per client address per second, and their burst.
  double addressRate = 5;
  double addressBurst = 60;
};

struct Reply {
  int status = 200;
  nlohmann::json body;
  /// The player the request acted for ("" when none), for the request's log line.
  std::string player;
  /// Seconds to wait before retrying (429), 0 when none.
  int retryAfter = 0;
  /// What the server's log adds to the request's line (a store failure), never sent.
  std::string note;
};

/// The JSON error body: {"error": {"code": ..., "message": ...}}.
Reply ErrorReply(int status, const std::string& code, const std::string& message);

class CloudService {
 public:
  using Clock = std::function<int64_t()>;
  CloudService(std::shared_ptr<ICloudStore> store, ServiceConfig config, Clock clock = {});

  const ServiceConfig& config() const { return config_; }

  /// POST /v1/players: a new anonymous player and its credential.
  Reply SignUp(const std::string& address);
  /// POST /v1/sessions: a session for the credential in `authorization`, or
  /// for the game-services user of the body's identity (linking or switching
  /// the device's player), or both.
  Reply SignIn(const std::string& address, const std::string& authorization, std::string_view body);
  /// PUT /v1/items.
  Reply Save(const std::string& authorization, std::string_view body);
  /// GET /v1/items; `keys` null: every item.
  Reply Load(const std::string& authorization, const std::string* keys);

 private:
  /// The session's player, or the error to answer.
  bool Authorise(const std::string& authorization, std::string& player, Reply& error);
  Reply StoreFailure(const StoreStatus& st);
  Reply RateLimited(double retryAfter, const std::string& player);
  /// A fresh session for `credentialHash`; the reply's body gets "session" and "expiresIn".
  bool OpenSession(const std::string& credentialHash, const std::string& player, Reply& reply);
  int64_t Now() const;

  std::shared_ptr<ICloudStore> store_;
  ServiceConfig config_;
  Clock clock_;
  RateLimiter players_;
  RateLimiter addresses_;
};

/// A new player id: "p-" and 32 hex digits.
std::string NewPlayerId();

}  // namespace isl::cloud
