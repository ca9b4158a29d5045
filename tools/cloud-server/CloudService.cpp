/*
 * Answers the four cloud-save requests by turning each into store calls and a Reply. Sign-up and
 * sign-in spend the caller address's allowance; save and load first pass through Authorise, which
 * turns the session token into a player and spends that player's allowance. Credentials and
 * sessions are drawn here, sent to the client in the clear and handed to the store as hashes. A
 * step that fails ends its request with a complete error Reply, so the order of the checks decides
 * which error a client sees.
 */
#include "CloudService.hpp"

#include <chrono>
#include <cmath>

#include "platform/services/Crypto.hpp"
#include "platform/services/IdentityToken.hpp"

namespace isl::cloud {

using nlohmann::json;

namespace {

// The same secret gives the same hash each time, which is what lets the store find a credential or
// session by it.
std::string Hash(const std::string& secret) {
  return crypto::Sha256Hex(secret);
}

}  // namespace

// RandomHex counts bytes: 16 bytes make 32 digits, so an id is 34 characters long with its prefix.
std::string NewPlayerId() {
  return "p-" + crypto::RandomHex(16);
}

// The JSON library reads a braced list of string-and-value pairs as an object, so the doubled
// braces are needed to get an object inside "error" and not an array.
Reply ErrorReply(int status, const std::string& code, const std::string& message) {
  Reply r;
  r.status = status;
  r.body = {{"error", {{"code", code}, {"message", message}}}};
  return r;
}

// The limiters read config_, not the parameter, which has been moved from by then. This relies on
// config_ being declared before them in the class.
CloudService::CloudService(std::shared_ptr<ICloudStore> store, ServiceConfig config, Clock clock)
    : store_(std::move(store)),
      config_(std::move(config)),
      clock_(std::move(clock)),
      players_(config_.playerRate, config_.playerBurst),
      addresses_(config_.addressRate, config_.addressBurst) {}

// Seconds since the Unix epoch, or whatever the injected clock says; an empty Clock selects the
// system time.
int64_t CloudService::Now() const {
  if (clock_) return clock_();
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The answer for any store code the caller has not handled itself. A Conflict from CreatePlayer
// during sign-up, for example, also ends as a 503.
Reply CloudService::StoreFailure(const StoreStatus& st) {
  // The store's own words stay in the server's log; the client learns only that it failed.
  Reply r = ErrorReply(503, "store_unavailable", "the save store is unavailable; try again later");
  r.note = st.message;
  return r;
}

Reply CloudService::RateLimited(double retryAfter, const std::string& player) {
  Reply r = ErrorReply(429, "rate_limited", "too many requests; slow down");
  // Rounded up so that a client which obeys does not return too early: 2.3 s becomes 3, and 0.2 s
  // becomes 1. The floor of 1 matters because 0 means "no wait" in a Reply.
  r.retryAfter = std::max(1, static_cast<int>(std::ceil(retryAfter)));
  r.player = player;
  return r;
}

// On false, `error` is the full reply to send; on true it is untouched. The rate limit comes last
// because it is keyed by player, who is known only after the session lookup, so a bad token spends
// no player's allowance.
bool CloudService::Authorise(const std::string& authorization, std::string& player, Reply& error) {
  std::optional<std::string> token = ParseBearer(authorization);
  if (!token) {
    error = ErrorReply(401, "unauthenticated",
                       authorization.empty() ? "this request needs a session token"
                                             : "the Authorization header is not a bearer token");
    return false;
  }
  StoreStatus st = store_->SessionPlayer(Hash(*token), Now(), player);
  if (st.code == StoreCode::NotFound) {
    error = ErrorReply(401, "invalid_session",
                       "the session is unknown, replaced by a newer sign-in, or expired");
    return false;
  }
  if (!st.ok()) {
    error = StoreFailure(st);
    return false;
  }
  double wait = 0;
  if (!players_.Allow(player, &wait)) {
    error = RateLimited(wait, player);
    return false;
  }
  return true;
}

// Adds to the body already in `reply`, keeping fields such as "linked", but replaces the whole
// reply when the store fails. SignIn can therefore return `reply` without looking at the result.
bool CloudService::OpenSession(const std::string& credentialHash, const std::string& player,
                               Reply& reply) {
  std::string session = crypto::RandomHex(32);
  StoreStatus st =
      store_->OpenSession(credentialHash, Hash(session), player, Now() + config_.sessionSeconds);
  if (!st.ok()) {
    reply = StoreFailure(st);
    return false;
  }
  reply.body["playerId"] = player;
  reply.body["session"] = session;
  reply.body["expiresIn"] = config_.sessionSeconds;
  reply.player = player;
  return true;
}

// Creates the player and credential but no session: the client must sign in with the credential
// before it can save or load. The allowance is spent before anything is written.
Reply CloudService::SignUp(const std::string& address) {
  double wait = 0;
  if (!addresses_.Allow(address, &wait)) return RateLimited(wait, "");
  std::string player = NewPlayerId();
  std::string credential = crypto::RandomHex(32);
  StoreStatus st = store_->CreatePlayer(player, "", Hash(credential), Now());
  if (!st.ok()) return StoreFailure(st);
  Reply r;
  r.status = 201;
  r.player = player;
  r.body = {{"playerId", player}, {"credential", credential}};
  return r;
}

// Three cases: a credential alone opens a session for its player; an identity alone finds or
// creates the user's player; both together may also link the device's player to the user.
// Malformed requests are refused before the address's allowance is spent.
Reply CloudService::SignIn(const std::string& address, const std::string& authorization,
                           std::string_view body) {
  auto parsed = ParseSignInBody(body, config_.limits);
  if (auto* err = std::get_if<RequestError>(&parsed))
    return ErrorReply(err->status, err->code, err->message);
  const std::string& identity = std::get<std::string>(parsed);
  std::optional<std::string> bearer = ParseBearer(authorization);
  // A header that is present but unreadable is refused even when the body has an identity, rather
  // than being treated as absent.
  if (!authorization.empty() && !bearer)
    return ErrorReply(401, "unauthenticated", "the Authorization header is not a bearer token");
  if (!bearer && identity.empty())
    return ErrorReply(401, "unauthenticated",
                      "sign-in needs a credential or a game-services identity");
  double wait = 0;
  if (!addresses_.Allow(address, &wait)) return RateLimited(wait, "");

  // Both stay empty without a bearer token; an empty devicePlayer later means the device has no
  // player to link.
  std::string credentialHash, devicePlayer;
  if (bearer) {
    credentialHash = Hash(*bearer);
    StoreStatus st = store_->CredentialPlayer(credentialHash, devicePlayer);
    if (st.code == StoreCode::NotFound)
      return ErrorReply(401, "invalid_credential", "the credential is unknown");
    if (!st.ok()) return StoreFailure(st);
  }
  Reply reply;
  reply.body = json::object();
  if (identity.empty()) {
    OpenSession(credentialHash, devicePlayer, reply);
    return reply;
  }

  int64_t now = Now();
  IdentityCheck check = VerifyIdentity(config_.identityKey, identity, now, config_.identityMaxAge);
  if (!check.ok) return ErrorReply(403, "identity_refused", check.error);
  // Recorded only after verification, and kept 120 s past the age limit: with the default 300, a
  // statement issued at 1000 is remembered until 1420. The nonce stays spent if a later step
  // fails, so a retry needs a fresh statement.
  StoreStatus st =
      store_->UseNonce(check.claim.nonce, check.claim.issuedAt + config_.identityMaxAge + 120, now);
  if (st.code == StoreCode::Conflict)
    return ErrorReply(403, "identity_refused", "this identity statement was used before");
  if (!st.ok()) return StoreFailure(st);

  const std::string& user = check.claim.userId;
  std::string linked;
  // NotFound is a normal answer here: the user has no player yet. `st` carries that answer down to
  // the choice between AddCredential and CreatePlayer, so the calls in between use variables of
  // their own.
  st = store_->IdentityPlayer(user, linked);
  if (!st.ok() && st.code != StoreCode::NotFound) return StoreFailure(st);
  if (st.ok() && linked == devicePlayer) {
    reply.body["linked"] = true;
    OpenSession(credentialHash, devicePlayer, reply);
    return reply;
  }
  if (!st.ok() && !devicePlayer.empty()) {
    // The user has no save yet: the device's player becomes theirs, unless it is someone else's.
    std::string owner;
    StoreStatus own = store_->PlayerIdentity(devicePlayer, owner);
    if (!own.ok()) return StoreFailure(own);
    // With another owner, control falls through: if the device's player belongs to user A and user
    // B has none, B gets a new player and A's is left alone.
    if (owner.empty()) {
      StoreStatus link = store_->LinkIdentity(devicePlayer, user);
      if (link.code == StoreCode::Conflict)
        return ErrorReply(409, "conflict", "the account was linked meanwhile; sign in again");
      if (!link.ok()) return StoreFailure(link);
      reply.body["linked"] = true;
      OpenSession(credentialHash, devicePlayer, reply);
      return reply;
    }
  }
  // The device takes the user's player (existing or new) with a credential of its own.
  std::string credential = crypto::RandomHex(32);
  std::string newHash = Hash(credential);
  if (st.ok()) {
    st = store_->AddCredential(linked, newHash, now);
  } else {
    linked = NewPlayerId();
    st = store_->CreatePlayer(linked, user, newHash, now);
    if (st.code == StoreCode::Conflict)
      return ErrorReply(409, "conflict", "the account was linked meanwhile; sign in again");
  }
  if (!st.ok()) return StoreFailure(st);
  reply.body["linked"] = true;
  reply.body["credential"] = credential;
  // The session belongs to the new credential, so the session of the credential the device came
  // with is not replaced.
  OpenSession(newHash, linked, reply);
  return reply;
}

Reply CloudService::Save(const std::string& authorization, std::string_view body) {
  Reply r;
  std::string player;
  if (!Authorise(authorization, player, r)) return r;
  auto parsed = ParseSaveBody(body, config_.limits);
  if (auto* err = std::get_if<RequestError>(&parsed)) {
    r = ErrorReply(err->status, err->code, err->message);
    r.player = player;
    return r;
  }
  const auto& items = std::get<std::vector<Item>>(parsed);
  // The limit applies to what the player would hold afterwards, not to the size of this request.
  StoreStatus st = store_->SaveItems(player, items, config_.limits.maxItems);
  if (st.code == StoreCode::TooManyItems) {
    r = ErrorReply(413, "too_many_items", st.message);
  } else if (!st.ok()) {
    r = StoreFailure(st);
  } else {
    r.body = {{"saved", items.size()}};
  }
  r.player = player;
  return r;
}

Reply CloudService::Load(const std::string& authorization, const std::string* keys) {
  Reply r;
  std::string player;
  if (!Authorise(authorization, player, r)) return r;
  r.player = player;
  std::vector<std::string> wanted;
  if (keys) {
    auto parsed = ParseKeyList(*keys, config_.limits);
    if (auto* err = std::get_if<RequestError>(&parsed)) {
      Reply e = ErrorReply(err->status, err->code, err->message);
      e.player = player;
      return e;
    }
    wanted = std::move(std::get<std::vector<std::string>>(parsed));
  }
  std::vector<Item> items;
  // Null asks for every item, while a pointer to a list restricts the answer to that list, so the
  // two must stay distinct.
  StoreStatus st = store_->LoadItems(player, keys ? &wanted : nullptr, items);
  if (!st.ok()) {
    Reply e = StoreFailure(st);
    e.player = player;
    return e;
  }
  r.body = ItemsJson(items);
  return r;
}

}  // namespace isl::cloud
