#include "SqliteCloudStore.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace isl::cloud {

namespace {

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

/// A prepared statement, finalized on scope exit.
class Stmt {
 public:
  Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
  ~Stmt() { sqlite3_finalize(s_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  explicit operator bool() const { return s_ != nullptr; }
  sqlite3_stmt* get() const { return s_; }
  void Text(int i, const std::string& t) {
    sqlite3_bind_text(s_, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
  }
  void Int(int i, int64_t v) { sqlite3_bind_int64(s_, i, v); }
  std::string Column(int i) const {
    const unsigned char* t = sqlite3_column_text(s_, i);
    return t ? std::string(reinterpret_cast<const char*>(t),
                           static_cast<size_t>(sqlite3_column_bytes(s_, i)))
             : std::string();
  }

 private:
  sqlite3_stmt* s_ = nullptr;
};

/// BEGIN IMMEDIATE ... COMMIT, rolled back unless committed.
class Transaction {
 public:
  explicit Transaction(sqlite3* db) : db_(db) {
    began_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~Transaction() {
    if (began_ && !done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  bool began() const { return began_; }
  bool Commit() {
    done_ = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    return done_;
  }

 private:
  sqlite3* db_;
  bool began_ = false;
  bool done_ = false;
};

bool IsConstraint(int rc) {
  return (rc & 0xff) == SQLITE_CONSTRAINT;
}

}  // namespace

SqliteCloudStore::SqliteCloudStore(std::string path) : path_(std::move(path)) {
  std::error_code ec;
  auto parent = std::filesystem::path(path_).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (sqlite3_open_v2(path_.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot open " + path_ + ": " + why);
  }
  sqlite3_busy_timeout(db_, 5000);
  char* err = nullptr;
  int rc = sqlite3_exec(db_,
                        "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; "
                        "PRAGMA foreign_keys=ON;",
                        nullptr, nullptr, &err);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, &err);
  if (rc == SQLITE_OK) {
    Stmt check(db_, "PRAGMA quick_check");
    if (!check || sqlite3_step(check.get()) != SQLITE_ROW || check.Column(0) != "ok")
      rc = SQLITE_CORRUPT;
  }
  if (rc != SQLITE_OK) {
    std::string why = err ? err : sqlite3_errmsg(db_);
    sqlite3_free(err);
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot use " + path_ + ": " + why);
  }
  Stmt mode(db_, "PRAGMA journal_mode");
  if (!mode || sqlite3_step(mode.get()) != SQLITE_ROW || mode.Column(0) != "wal") {
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot use " + path_ + ": it does not take WAL mode");
  }
}

SqliteCloudStore::~SqliteCloudStore() {
  if (db_) sqlite3_close(db_);
}

std::string SqliteCloudStore::Describe() const {
  return "sqlite " + path_;
}

StoreStatus SqliteCloudStore::Error(const char* what) {
  return StoreStatus::Fail(StoreCode::Unavailable, std::string(what) + ": " + sqlite3_errmsg(db_));
}

StoreStatus SqliteCloudStore::QueryText(const char* sql, std::initializer_list<std::string> args,
                                        std::string& out) {
  Stmt st(db_, sql);
  if (!st) return Error("query failed");
  int i = 1;
  for (const auto& a : args) st.Text(i++, a);
  int rc = sqlite3_step(st.get());
  if (rc == SQLITE_ROW) {
    out = st.Column(0);
    return StoreStatus::Ok();
  }
  if (rc == SQLITE_DONE) return StoreStatus::Fail(StoreCode::NotFound, "not found");
  return Error("query failed");
}

StoreStatus SqliteCloudStore::Exec(const char* sql, std::initializer_list<std::string> texts,
                                   std::initializer_list<int64_t> ints) {
  Stmt st(db_, sql);
  if (!st) return Error("statement failed");
  int i = 1;
  for (const auto& t : texts) st.Text(i++, t);
  for (int64_t v : ints) st.Int(i++, v);
  int rc = sqlite3_step(st.get());
  if (rc == SQLITE_DONE) return StoreStatus::Ok();
  if (IsConstraint(rc)) return StoreStatus::Fail(StoreCode::Conflict, sqlite3_errmsg(db_));
  return Error("statement failed");
}

StoreStatus SqliteCloudStore::CreatePlayer(const std::string& player, const std::string& gsUser,
                                           const std::string& credentialHash, int64_t now) {
  std::lock_guard lock(mu_);
  Transaction tx(db_);
  if (!tx.began()) return Error("cannot begin");
  StoreStatus st =
      gsUser.empty()
          ? Exec("INSERT INTO players(id, gs_user, created) VALUES(?, NULL, ?)", {player}, {now})
          : Exec("INSERT INTO players(id, gs_user, created) VALUES(?, ?, ?)", {player, gsUser},
                 {now});
  if (!st.ok()) return st;
  st = Exec("INSERT INTO credentials(hash, player, created) VALUES(?, ?, ?)",
            {credentialHash, player}, {now});
  if (!st.ok()) return st;
  return tx.Commit() ? StoreStatus::Ok() : Error("cannot commit");
}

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

StoreStatus SqliteCloudStore::PlayerIdentity(const std::string& player, std::string& gsUser) {
  std::lock_guard lock(mu_);
  StoreStatus st =
      QueryText("SELECT ifnull(gs_user, '') FROM players WHERE id = ?", {player}, gsUser);
  return st;
}

StoreStatus SqliteCloudStore::LinkIdentity(const std::string& player, const std::string& gsUser) {
  std::lock_guard lock(mu_);
  StoreStatus st =
      Exec("UPDATE players SET gs_user = ? WHERE id = ? AND gs_user IS NULL", {gsUser, player});
  if (!st.ok()) return st;
  if (sqlite3_changes(db_) == 0)
    return StoreStatus::Fail(StoreCode::Conflict, "the player is linked already");
  return st;
}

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
  Stmt st(db_, "SELECT player FROM sessions WHERE hash = ? AND expires > ?");
  if (!st) return Error("query failed");
  st.Text(1, sessionHash);
  st.Int(2, now);
  int rc = sqlite3_step(st.get());
  if (rc == SQLITE_ROW) {
    player = st.Column(0);
    return StoreStatus::Ok();
  }
  if (rc == SQLITE_DONE) return StoreStatus::Fail(StoreCode::NotFound, "no such session");
  return Error("query failed");
}

StoreStatus SqliteCloudStore::SaveItems(const std::string& player, const std::vector<Item>& items,
                                        size_t maxItems) {
  std::lock_guard lock(mu_);
  Transaction tx(db_);
  if (!tx.began()) return Error("cannot begin");
  Stmt up(db_,
          "INSERT INTO items(player, key, type, value) VALUES(?, ?, ?, ?) "
          "ON CONFLICT(player, key) DO UPDATE SET type = excluded.type, value = excluded.value");
  if (!up) return Error("cannot prepare");
  for (const Item& item : items) {
    sqlite3_reset(up.get());
    up.Text(1, player);
    up.Text(2, item.key);
    up.Int(3, static_cast<int>(item.type));
    up.Text(4, item.text);
    if (sqlite3_step(up.get()) != SQLITE_DONE) return Error("cannot write an item");
  }
  Stmt count(db_, "SELECT count(*) FROM items WHERE player = ?");
  if (!count) return Error("cannot count");
  count.Text(1, player);
  if (sqlite3_step(count.get()) != SQLITE_ROW) return Error("cannot count");
  if (static_cast<size_t>(sqlite3_column_int64(count.get(), 0)) > maxItems)
    return StoreStatus::Fail(StoreCode::TooManyItems,
                             "a player holds at most " + std::to_string(maxItems) + " items");
  return tx.Commit() ? StoreStatus::Ok() : Error("cannot commit");
}

StoreStatus SqliteCloudStore::LoadItems(const std::string& player,
                                        const std::vector<std::string>* keys,
                                        std::vector<Item>& out) {
  std::lock_guard lock(mu_);
  out.clear();
  Stmt st(db_, "SELECT key, type, value FROM items WHERE player = ? ORDER BY key");
  if (!st) return Error("query failed");
  st.Text(1, player);
  std::vector<std::string> wanted;
  if (keys) {
    wanted = *keys;
    std::sort(wanted.begin(), wanted.end());
  }
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    std::string key = st.Column(0);
    if (keys && !std::binary_search(wanted.begin(), wanted.end(), key)) continue;
    int type = sqlite3_column_int(st.get(), 1);
    if (type < 0 || type > 2) continue;  // written by a newer server
    out.push_back({std::move(key), static_cast<ItemType>(type), st.Column(2)});
  }
  return rc == SQLITE_DONE ? StoreStatus::Ok() : Error("query failed");
}

}  // namespace isl::cloud
