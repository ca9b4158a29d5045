/*
 * Keeps players, credentials, sessions, nonces and items in SQLite over one connection. The
 * constructor opens, checks and configures the file before another method can run. Methods that
 * touch the database then hold `mu_` throughout, so the private helpers expect the lock to be held
 * and must not take it. Writes of several statements sit in a Transaction, which undoes them on an
 * early return.
 */
#include "SqliteCloudStore.hpp"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace isl::cloud {

namespace {

// UNIQUE lets many rows hold NULL, so any number of players can be without a `gs_user`. UNIQUE on
// a session's credential is the conflict target OpenSession relies on. IF NOT EXISTS leaves a
// table already in the file as it is, so a column changed here does not reach it.
const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS players(id TEXT PRIMARY KEY NOT NULL, gs_user TEXT UNIQUE, "
    "  created INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS credentials(hash TEXT PRIMARY KEY NOT NULL, "
    "  player TEXT NOT NULL REFERENCES players(id), created INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS sessions(hash TEXT PRIMARY KEY NOT NULL, "
    "  credential TEXT NOT NULL UNIQUE, player TEXT NOT NULL, expires INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS nonces(nonce TEXT PRIMARY KEY NOT NULL, expires INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS items(player TEXT NOT NULL, key TEXT NOT NULL, "
    "  type INTEGER NOT NULL, value TEXT NOT NULL, PRIMARY KEY(player, key)) WITHOUT ROWID;";

/// BEGIN IMMEDIATE ... COMMIT, rolled back unless committed.
class Transaction {
 public:
  // IMMEDIATE takes the write lock at once, so a competing writer shows up here and not halfway
  // through. Callers must check began(): without a transaction each statement would commit by
  // itself.
  explicit Transaction(SqliteDatabase& db) : db_(db) { began_ = db_.Exec("BEGIN IMMEDIATE"); }
  // Covers a failed COMMIT too, which can leave the transaction open on the shared connection.
  ~Transaction() {
    if (began_ && !done_) db_.Exec("ROLLBACK");
  }
  bool began() const { return began_; }
  bool Commit() {
    done_ = db_.Exec("COMMIT");
    return done_;
  }

 private:
  SqliteDatabase& db_;
  bool began_ = false;
  bool done_ = false;
};

}  // namespace

SqliteCloudStore::SqliteCloudStore(std::string path) : path_(std::move(path)) {
  std::error_code ec;
  auto parent = std::filesystem::path(path_).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (!db_.Open(path_))
    throw std::runtime_error("cannot open " + path_ + ": " + db_.ErrorMessage());
  // Comes before the schema, so that nothing is created in a file found to be damaged.
  std::vector<std::string> problems = db_.IntegrityCheck();
  if (!problems.empty())
    throw std::runtime_error(path_ + " is damaged (" + DescribeProblems(problems) +
                             "); restore it from a backup or move it aside");
  if (!db_.UseForWriting() || !db_.Exec("PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;") ||
      !db_.Exec(kSchema))
    throw std::runtime_error("cannot use " + path_ + ": " + db_.ErrorMessage());
  // Read back because SQLite does not fail when it refuses WAL: it just keeps the old mode.
  SqliteStatement mode = db_.Prepare("PRAGMA journal_mode");
  if (!mode || !mode.Step() || mode.Text(0).value_or("") != "wal")
    throw std::runtime_error("cannot use " + path_ + ": it does not take WAL mode");
}

SqliteCloudStore::~SqliteCloudStore() = default;

std::string SqliteCloudStore::Describe() const {
  return "sqlite " + path_;
}

StoreStatus SqliteCloudStore::Error(const char* what) {
  return StoreStatus::Fail(StoreCode::Unavailable, std::string(what) + ": " + db_.ErrorMessage());
}

// `out` changes only on Ok. A NULL column also gives Ok, with an empty string.
StoreStatus SqliteCloudStore::QueryText(const char* sql, std::initializer_list<std::string> args,
                                        std::string& out) {
  SqliteStatement st = db_.Prepare(sql);
  if (!st) return Error("query failed");
  int i = 1;
  for (const auto& a : args) st.BindText(i++, a);
  if (st.Step()) {
    out = st.Text(0).value_or("");
    return StoreStatus::Ok();
  }
  // Step is false both at the end of the rows and on a failure; Done tells them apart.
  if (st.Done()) return StoreStatus::Fail(StoreCode::NotFound, "not found");
  return Error("query failed");
}

// Binds the texts first and then the integers, so the SQL must order its placeholders that way:
// two texts and one integer fill 1, 2 and 3.
StoreStatus SqliteCloudStore::Exec(const char* sql, std::initializer_list<std::string> texts,
                                   std::initializer_list<int64_t> ints) {
  SqliteStatement st = db_.Prepare(sql);
  if (!st) return Error("statement failed");
  int i = 1;
  for (const auto& t : texts) st.BindText(i++, t);
  for (int64_t v : ints) st.BindInt(i++, v);
  st.Step();
  // Ok means the statement ran, not that it changed a row.
  if (st.Done()) return StoreStatus::Ok();
  if (db_.LastErrorWasConstraint())
    return StoreStatus::Fail(StoreCode::Conflict, db_.ErrorMessage());
  return Error("statement failed");
}

StoreStatus SqliteCloudStore::CreatePlayer(const std::string& player, const std::string& gsUser,
                                           const std::string& credentialHash, int64_t now) {
  std::lock_guard lock(mu_);
  // Declared after the lock, so a rollback finishes before another thread gets the connection.
  Transaction tx(db_);
  if (!tx.began()) return Error("cannot begin");
  // An absent identity is stored as NULL, since a second empty string would break UNIQUE.
  StoreStatus st =
      gsUser.empty()
          ? Exec("INSERT INTO players(id, gs_user, created) VALUES(?, NULL, ?)", {player}, {now})
          : Exec("INSERT INTO players(id, gs_user, created) VALUES(?, ?, ?)", {player, gsUser},
                 {now});
  if (!st.ok()) return st;
  // Goes second because the credential refers to the player's row. If the hash is taken, the new
  // player is rolled back with it.
  st = Exec("INSERT INTO credentials(hash, player, created) VALUES(?, ?, ?)",
            {credentialHash, player}, {now});
  if (!st.ok()) return st;
  return tx.Commit() ? StoreStatus::Ok() : Error("cannot commit");
}

// The foreign key refuses an unknown player, the primary key a hash already stored.
StoreStatus SqliteCloudStore::AddCredential(const std::string& player,
                                            const std::string& credentialHash, int64_t now) {
  std::lock_guard lock(mu_);
  return Exec("INSERT INTO credentials(hash, player, created) VALUES(?, ?, ?)",
              {credentialHash, player}, {now});
}

StoreStatus SqliteCloudStore::CredentialPlayer(const std::string& credentialHash,
                                               std::string& player) {
  std::lock_guard lock(mu_);
  return QueryText("SELECT player FROM credentials WHERE hash = ?", {credentialHash}, player);
}

StoreStatus SqliteCloudStore::IdentityPlayer(const std::string& gsUser, std::string& player) {
  std::lock_guard lock(mu_);
  return QueryText("SELECT id FROM players WHERE gs_user = ?", {gsUser}, player);
}

// A player without an identity gives Ok and an empty string; NotFound means there is no such
// player.
StoreStatus SqliteCloudStore::PlayerIdentity(const std::string& player, std::string& gsUser) {
  std::lock_guard lock(mu_);
  return QueryText("SELECT ifnull(gs_user, '') FROM players WHERE id = ?", {player}, gsUser);
}

// The `gs_user IS NULL` condition checks and sets in one statement, so an existing link is not
// replaced. An identity held by another player fails on UNIQUE instead.
StoreStatus SqliteCloudStore::LinkIdentity(const std::string& player, const std::string& gsUser) {
  std::lock_guard lock(mu_);
  StoreStatus st =
      Exec("UPDATE players SET gs_user = ? WHERE id = ? AND gs_user IS NULL", {gsUser, player});
  if (!st.ok()) return st;
  if (db_.Changes() == 0)
    return StoreStatus::Fail(StoreCode::Conflict, "the player is linked already");
  return st;
}

// The insert is itself the test: the primary key turns a second use into Conflict. Nonces past
// their expiry are deleted first to keep the table small, so one is remembered only until then.
StoreStatus SqliteCloudStore::UseNonce(const std::string& nonce, int64_t expires, int64_t now) {
  std::lock_guard lock(mu_);
  Transaction tx(db_);
  if (!tx.began()) return Error("cannot begin");
  StoreStatus st = Exec("DELETE FROM nonces WHERE expires < ?", {}, {now});
  if (!st.ok()) return st;
  st = Exec("INSERT INTO nonces(nonce, expires) VALUES(?, ?)", {nonce}, {expires});
  if (!st.ok()) return st;
  return tx.Commit() ? StoreStatus::Ok() : Error("cannot commit");
}

// A credential has one session. Opening another overwrites its row, and the earlier session hash
// stops working.
StoreStatus SqliteCloudStore::OpenSession(const std::string& credentialHash,
                                          const std::string& sessionHash, const std::string& player,
                                          int64_t expires) {
  std::lock_guard lock(mu_);
  return Exec(
      "INSERT INTO sessions(hash, credential, player, expires) VALUES(?, ?, ?, ?) "
      "ON CONFLICT(credential) DO UPDATE SET hash = excluded.hash, player = excluded.player, "
      "expires = excluded.expires",
      {sessionHash, credentialHash, player}, {expires});
}

StoreStatus SqliteCloudStore::SessionPlayer(const std::string& sessionHash, int64_t now,
                                            std::string& player) {
  std::lock_guard lock(mu_);
  // The expiry moment is already too late: with `expires` 100 a session is found at 99 but not at
  // 100.
  SqliteStatement st = db_.Prepare("SELECT player FROM sessions WHERE hash = ? AND expires > ?");
  if (!st) return Error("query failed");
  st.BindText(1, sessionHash);
  st.BindInt(2, now);
  if (st.Step()) {
    player = st.Text(0).value_or("");
    return StoreStatus::Ok();
  }
  if (st.Done()) return StoreStatus::Fail(StoreCode::NotFound, "no such session");
  return Error("query failed");
}

// Saves all the items or none. A key listed twice keeps its last value.
StoreStatus SqliteCloudStore::SaveItems(const std::string& player, const std::vector<Item>& items,
                                        size_t maxItems) {
  std::lock_guard lock(mu_);
  Transaction tx(db_);
  if (!tx.began()) return Error("cannot begin");
  SqliteStatement up = db_.Prepare(
      "INSERT INTO items(player, key, type, value) VALUES(?, ?, ?, ?) "
      "ON CONFLICT(player, key) DO UPDATE SET type = excluded.type, value = excluded.value");
  if (!up) return Error("cannot prepare");
  for (const Item& item : items) {
    // SQLite refuses new bindings on a statement that has been stepped and not reset.
    up.Reset();
    up.BindText(1, player);
    up.BindText(2, item.key);
    up.BindInt(3, static_cast<int>(item.type));
    up.BindText(4, item.text);
    up.Step();
    if (!up.Done()) return Error("cannot write an item");
  }
  // Counted after the writes, as only then is it known which keys were new. With a limit of 3 and
  // a, b, c stored, saving b and c passes; adding d makes 4 and rolls everything back.
  SqliteStatement count = db_.Prepare("SELECT count(*) FROM items WHERE player = ?");
  if (!count) return Error("cannot count");
  count.BindText(1, player);
  if (!count.Step()) return Error("cannot count");
  if (static_cast<size_t>(count.Int(0)) > maxItems)
    return StoreStatus::Fail(StoreCode::TooManyItems,
                             "a player holds at most " + std::to_string(maxItems) + " items");
  return tx.Commit() ? StoreStatus::Ok() : Error("cannot commit");
}

// Null `keys` loads everything, while an empty list loads nothing. Keys the player lacks are left
// out without an error.
StoreStatus SqliteCloudStore::LoadItems(const std::string& player,
                                        const std::vector<std::string>* keys,
                                        std::vector<Item>& out) {
  std::lock_guard lock(mu_);
  out.clear();
  SqliteStatement st =
      db_.Prepare("SELECT key, type, value FROM items WHERE player = ? ORDER BY key");
  if (!st) return Error("query failed");
  st.BindText(1, player);
  std::vector<std::string> wanted;
  if (keys) {
    wanted = *keys;
    // binary_search below needs sorted input; a key asked for twice still yields one item.
    std::sort(wanted.begin(), wanted.end());
  }
  while (st.Step()) {
    std::string key = st.Text(0).value_or("");
    if (keys && !std::binary_search(wanted.begin(), wanted.end(), key)) continue;
    int64_t type = st.Int(1);
    if (type < 0 || type > 2) continue;  // written by a newer server
    out.push_back({std::move(key), static_cast<ItemType>(type), st.Text(2).value_or("")});
  }
  // The loop also ends on a failure, in which case `out` may hold part of the items.
  return st.Done() ? StoreStatus::Ok() : Error("query failed");
}

}  // namespace isl::cloud
