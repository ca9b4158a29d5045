/*
 * Carries out each store operation as SQL over a single libpq connection. The public operations
 * take the mutex and then call Run, or QueryText on top of it; these helpers do not lock, so they
 * must be called with the mutex held, except in the constructor, where no other thread has the
 * object yet. Run reconnects when needed and turns libpq results into StoreStatus. CreatePlayer
 * and SaveItems group their statements in a PgTransaction, which rolls back unless Commit
 * succeeded. Races between servers are settled by the constraints in the schema and by row locks.
 */
#include "PostgresCloudStore.hpp"

#include <libpq-fe.h>

#include <algorithm>
#include <stdexcept>

namespace isl::cloud {

namespace {

// The constraints carry rules the methods rely on: one player per gs_user (PostgreSQL lets many
// rows hold NULL there), one session per credential, one value per player and key. Being several
// statements in one string, it must be run without parameters.
const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS players(id TEXT PRIMARY KEY, gs_user TEXT UNIQUE, "
    "  created BIGINT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS credentials(hash TEXT PRIMARY KEY, "
    "  player TEXT NOT NULL REFERENCES players(id), created BIGINT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS sessions(hash TEXT PRIMARY KEY, credential TEXT NOT NULL UNIQUE, "
    "  player TEXT NOT NULL, expires BIGINT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS nonces(nonce TEXT PRIMARY KEY, expires BIGINT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS items(player TEXT NOT NULL, key TEXT NOT NULL, "
    "  type SMALLINT NOT NULL, value TEXT NOT NULL, PRIMARY KEY(player, key));";

// Servers starting together would race on CREATE TABLE; a transaction-scoped
// advisory lock lets one create while the others wait.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(7412093)";

// Run reports this SQLSTATE as Conflict and other failures as Unavailable.
constexpr const char* kUniqueViolation = "23505";

}  // namespace

// Owns one libpq result and frees it on scope exit; PQclear accepts null. It must not be copied,
// or the result would be freed twice.
struct PostgresCloudStore::Result {
  PGresult* r = nullptr;
  ~Result() { PQclear(r); }
  int rows() const { return r ? PQntuples(r) : 0; }
  // Copies the bytes, so the string outlives the result. SQL NULL comes back as an empty string,
  // and row and column must be in range.
  std::string Text(int row, int col) const {
    return std::string(PQgetvalue(r, row, col), static_cast<size_t>(PQgetlength(r, row, col)));
  }
};

PostgresCloudStore::PostgresCloudStore(std::string conninfo) : conninfo_(std::move(conninfo)) {
  if (!Connected()) {
    std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    throw std::runtime_error("cannot connect to PostgreSQL: " + why);
  }
  // Never the connection string: it may hold a password.
  describe_ = std::string("postgresql database ") + PQdb(conn_) + " on " +
              (PQhost(conn_) ? PQhost(conn_) : "?") + ":" + (PQport(conn_) ? PQport(conn_) : "?");
  // PostgreSQL can roll back table creation, so the tables appear together or not at all. The
  // advisory lock must be taken before the CREATE statements and is released when the transaction
  // ends.
  StoreStatus st = Run("BEGIN", {});
  if (st.ok()) st = Run(kSchemaLock, {});
  if (st.ok()) st = Run(kSchema, {});
  if (st.ok()) st = Run("COMMIT", {});
  if (!st.ok()) {
    Run("ROLLBACK", {});
    throw std::runtime_error("cannot create the tables: " + st.message);
  }
}

PostgresCloudStore::~PostgresCloudStore() {
  if (conn_) PQfinish(conn_);
}

std::string PostgresCloudStore::Describe() const {
  return describe_;
}

// PQstatus tells the last known state and does not probe the server. A dropped connection is thus
// noticed when a statement fails, and the next call resets it with the same parameters.
bool PostgresCloudStore::Connected() {
  if (conn_ && PQstatus(conn_) == CONNECTION_OK) return true;
  if (conn_) {
    PQreset(conn_);
  } else {
    conn_ = PQconnectdb(conninfo_.c_str());
  }
  return conn_ && PQstatus(conn_) == CONNECTION_OK;
}

// Callers inside a transaction must stop at the first failure: after a lost connection the next
// Run may reconnect, and its statement would then run outside the transaction.
StoreStatus PostgresCloudStore::Run(const char* sql, const std::vector<std::string>& params,
                                    Result* out) {
  if (!Connected())
    return StoreStatus::Fail(StoreCode::Unavailable,
                             std::string("no connection: ") + PQerrorMessage(conn_));
  std::vector<const char*> values;
  std::vector<int> lengths;
  for (const auto& p : params) {
    values.push_back(p.c_str());
    lengths.push_back(static_cast<int>(p.size()));
  }
  Result local;
  Result& res = out ? *out : local;
  // Frees what a reused Result still holds before it is overwritten.
  PQclear(res.r);
  // PQexec accepts several statements in one string, which kSchema needs; PQexecParams takes just
  // one. Parameters travel as text and the server infers their types, which is why callers pass
  // numbers through to_string.
  res.r = params.empty() ? PQexec(conn_, sql)
                         : PQexecParams(conn_, sql, static_cast<int>(params.size()), nullptr,
                                        values.data(), lengths.data(), nullptr, 0);
  ExecStatusType status = res.r ? PQresultStatus(res.r) : PGRES_FATAL_ERROR;
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return StoreStatus::Ok();
  // Null when the failure did not come from the server, such as a lost connection; that ends as
  // Unavailable. The pointer belongs to the result and must be used before it is cleared.
  const char* state = res.r ? PQresultErrorField(res.r, PG_DIAG_SQLSTATE) : nullptr;
  std::string message = res.r ? PQresultErrorMessage(res.r) : PQerrorMessage(conn_);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  if (state && std::string(state) == kUniqueViolation)
    return StoreStatus::Fail(StoreCode::Conflict, message);
  return StoreStatus::Fail(StoreCode::Unavailable, message);
}

// Reads the first column of the first row. `value` is left as it was when the statement fails or
// finds no row.
StoreStatus PostgresCloudStore::QueryText(const char* sql, const std::vector<std::string>& params,
                                          std::string& value) {
  Result r;
  StoreStatus st = Run(sql, params, &r);
  if (!st.ok()) return st;
  if (r.rows() == 0) return StoreStatus::Fail(StoreCode::NotFound, "not found");
  value = r.Text(0, 0);
  return st;
}

namespace {

/// BEGIN ... COMMIT through a store's Run, rolled back unless committed.
template <class RunFn>
class PgTransaction {
 public:
  explicit PgTransaction(RunFn run) : run_(run) { began_ = run_("BEGIN").ok(); }
  ~PgTransaction() {
    if (began_ && !done_) run_("ROLLBACK");
  }
  bool began() const { return began_; }
  // Call this only when every statement succeeded: PostgreSQL answers COMMIT of a failed
  // transaction without an error but rolls it back. If COMMIT itself fails, done_ stays false and
  // the destructor sends ROLLBACK.
  StoreStatus Commit() {
    StoreStatus st = run_("COMMIT");
    done_ = st.ok();
    return st;
  }

 private:
  RunFn run_;
  bool began_ = false;
  bool done_ = false;
};

}  // namespace

StoreStatus PostgresCloudStore::CreatePlayer(const std::string& player, const std::string& gsUser,
                                             const std::string& credentialHash, int64_t now) {
  std::lock_guard lock(mu_);
  auto run = [this](const char* sql) { return Run(sql, {}); };
  // Declared after the lock, so it is destroyed first: a ROLLBACK still runs with the mutex held.
  PgTransaction tx(run);
  if (!tx.began()) return StoreStatus::Fail(StoreCode::Unavailable, "cannot begin");
  // No user is stored as NULL, not as an empty string, since a second empty string would break the
  // UNIQUE rule. The player row goes in first because the credential refers to it.
  StoreStatus st = gsUser.empty()
                       ? Run("INSERT INTO players(id, gs_user, created) VALUES($1, NULL, $2)",
                             {player, std::to_string(now)})
                       : Run("INSERT INTO players(id, gs_user, created) VALUES($1, $2, $3)",
                             {player, gsUser, std::to_string(now)});
  if (!st.ok()) return st;
  st = Run("INSERT INTO credentials(hash, player, created) VALUES($1, $2, $3)",
           {credentialHash, player, std::to_string(now)});
  // Returning here undoes the player row too, so no player is left without a credential.
  if (!st.ok()) return st;
  return tx.Commit();
}

// A single statement is its own transaction. An unknown player breaks the foreign key, which is
// not a unique violation and so comes back as Unavailable.
StoreStatus PostgresCloudStore::AddCredential(const std::string& player,
                                              const std::string& credentialHash, int64_t now) {
  std::lock_guard lock(mu_);
  return Run("INSERT INTO credentials(hash, player, created) VALUES($1, $2, $3)",
             {credentialHash, player, std::to_string(now)});
}

StoreStatus PostgresCloudStore::CredentialPlayer(const std::string& credentialHash,
                                                 std::string& player) {
  std::lock_guard lock(mu_);
  return QueryText("SELECT player FROM credentials WHERE hash = $1", {credentialHash}, player);
}

StoreStatus PostgresCloudStore::IdentityPlayer(const std::string& gsUser, std::string& player) {
  std::lock_guard lock(mu_);
  return QueryText("SELECT id FROM players WHERE gs_user = $1", {gsUser}, player);
}

StoreStatus PostgresCloudStore::PlayerIdentity(const std::string& player, std::string& gsUser) {
  std::lock_guard lock(mu_);
  // coalesce separates two cases: an unlinked player gives Ok with an empty string, a missing
  // player gives NotFound.
  return QueryText("SELECT coalesce(gs_user, '') FROM players WHERE id = $1", {player}, gsUser);
}

StoreStatus PostgresCloudStore::LinkIdentity(const std::string& player, const std::string& gsUser) {
  std::lock_guard lock(mu_);
  Result r;
  // Test and write are one statement, so of two servers linking the same player, the later one
  // finds gs_user set and changes no row. A user already linked to another player fails on the
  // UNIQUE rule instead, which Run also reports as Conflict.
  StoreStatus st = Run("UPDATE players SET gs_user = $1 WHERE id = $2 AND gs_user IS NULL",
                       {gsUser, player}, &r);
  if (!st.ok()) return st;
  if (std::string(PQcmdTuples(r.r)) == "0")
    return StoreStatus::Fail(StoreCode::Conflict, "the player is linked already");
  return st;
}

StoreStatus PostgresCloudStore::UseNonce(const std::string& nonce, int64_t expires, int64_t now) {
  std::lock_guard lock(mu_);
  // Clears out expired nonces first. The comparison is strict: one that expires at 1420 is still
  // kept at 1420 and goes at 1421.
  StoreStatus st = Run("DELETE FROM nonces WHERE expires < $1", {std::to_string(now)});
  if (!st.ok()) return st;
  // The primary key does the check for reuse: when two servers insert the same nonce, one gets
  // Conflict.
  return Run("INSERT INTO nonces(nonce, expires) VALUES($1, $2)", {nonce, std::to_string(expires)});
}

StoreStatus PostgresCloudStore::OpenSession(const std::string& credentialHash,
                                            const std::string& sessionHash,
                                            const std::string& player, int64_t expires) {
  std::lock_guard lock(mu_);
  // A credential's second session overwrites the row of its first, so the old session hash is gone
  // and its token stops working at once.
  return Run(
      "INSERT INTO sessions(hash, credential, player, expires) VALUES($1, $2, $3, $4) "
      "ON CONFLICT(credential) DO UPDATE SET hash = excluded.hash, player = excluded.player, "
      "expires = excluded.expires",
      {sessionHash, credentialHash, player, std::to_string(expires)});
}

StoreStatus PostgresCloudStore::SessionPlayer(const std::string& sessionHash, int64_t now,
                                              std::string& player) {
  std::lock_guard lock(mu_);
  // A session is already over in the second it expires. Expired and unknown sessions look the same
  // to the caller: NotFound.
  return QueryText("SELECT player FROM sessions WHERE hash = $1 AND expires > $2",
                   {sessionHash, std::to_string(now)}, player);
}

StoreStatus PostgresCloudStore::SaveItems(const std::string& player, const std::vector<Item>& items,
                                          size_t maxItems) {
  std::lock_guard lock(mu_);
  auto run = [this](const char* sql) { return Run(sql, {}); };
  PgTransaction tx(run);
  if (!tx.began()) return StoreStatus::Fail(StoreCode::Unavailable, "cannot begin");
  // The player's row lock orders saves to one player across servers, so the
  // item count below sees every committed item.
  StoreStatus st = Run("SELECT id FROM players WHERE id = $1 FOR UPDATE", {player});
  if (!st.ok()) return st;
  // Each item is inserted or overwrites the one with the same key; a failure part way returns
  // without Commit and undoes the earlier ones.
  for (const Item& item : items) {
    st =
        Run("INSERT INTO items(player, key, type, value) VALUES($1, $2, $3, $4) "
            "ON CONFLICT(player, key) DO UPDATE SET type = excluded.type, value = excluded.value",
            {player, item.key, std::to_string(static_cast<int>(item.type)), item.text});
    if (!st.ok()) return st;
  }
  std::string count;
  st = QueryText("SELECT count(*) FROM items WHERE player = $1", {player}, count);
  if (!st.ok()) return st;
  // Counted after the writes, so overwriting costs nothing. With a limit of 100 and 99 held,
  // saving one existing and one new key gives 100 and passes; two new keys give 101, and the whole
  // save is rolled back.
  if (std::stoull(count) > maxItems)
    return StoreStatus::Fail(StoreCode::TooManyItems,
                             "a player holds at most " + std::to_string(maxItems) + " items");
  return tx.Commit();
}

StoreStatus PostgresCloudStore::LoadItems(const std::string& player,
                                          const std::vector<std::string>* keys,
                                          std::vector<Item>& out) {
  std::lock_guard lock(mu_);
  out.clear();
  Result r;
  // The "C" collation sorts by byte value whatever the database's locale, so "Z" comes before "a".
  StoreStatus st =
      Run("SELECT key, type, value FROM items WHERE player = $1 ORDER BY key COLLATE \"C\"",
          {player}, &r);
  if (!st.ok()) return st;
  for (int i = 0; i < r.rows(); ++i) {
    std::string key = r.Text(i, 0);
    // All the player's rows are fetched and filtered here. Keys the player does not hold are
    // simply absent from the result, and an empty list selects nothing.
    if (keys && std::find(keys->begin(), keys->end(), key) == keys->end()) continue;
    int type = std::atoi(r.Text(i, 1).c_str());
    // The range check must precede the cast to ItemType; such a row is skipped and does not fail
    // the load.
    if (type < 0 || type > 2) continue;  // written by a newer server
    out.push_back({std::move(key), static_cast<ItemType>(type), r.Text(i, 2)});
  }
  return st;
}

}  // namespace isl::cloud
