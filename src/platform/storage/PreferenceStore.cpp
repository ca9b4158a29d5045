#include "platform/storage/PreferenceStore.hpp"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>

#include "platform/core/Log.hpp"

namespace isl {

namespace {
enum ValueType { kInt = 0, kFloat = 1, kString = 2 };

struct Stmt {
  sqlite3_stmt* s = nullptr;
  Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
  ~Stmt() { sqlite3_finalize(s); }
  explicit operator bool() const { return s != nullptr; }
};
}  // namespace

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
  if (!Open() || !Load()) {
    MoveAside(db_ ? sqlite3_errmsg(db_) : "cannot open");
    if (!Open() || !Load()) {
      Log::Error("PreferenceStore: cannot create '" + path_ +
                 "'; values are kept in memory only");
      Close();
    }
  }
}

PreferenceStore::~PreferenceStore() {
  if (dirty()) Flush();
  Close();
}

void PreferenceStore::Close() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool PreferenceStore::Open() {
  Close();
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK)
    return false;
  sqlite3_busy_timeout(db_, 2000);
  const char* schema =
      "PRAGMA journal_mode=WAL;"
      "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
      "value NOT NULL);";
  return sqlite3_exec(db_, schema, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool PreferenceStore::Load() {
  values_.clear();
  if (sqlite3_exec(db_, "PRAGMA quick_check;", nullptr, nullptr, nullptr) != SQLITE_OK)
    return false;
  Stmt st(db_, "SELECT key, type, value FROM prefs");
  if (!st) return false;
  int rc;
  while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
    std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
    switch (sqlite3_column_int(st.s, 1)) {
      case kInt: values_[key] = static_cast<int32_t>(sqlite3_column_int(st.s, 2)); break;
      case kFloat: values_[key] = static_cast<float>(sqlite3_column_double(st.s, 2)); break;
      case kString: {
        const unsigned char* t = sqlite3_column_text(st.s, 2);
        values_[key] = std::string(t ? reinterpret_cast<const char*>(t) : "");
        break;
      }
      default: break;  // unknown type from a newer version: ignored, kept on disk
    }
  }
  return rc == SQLITE_DONE;
}

void PreferenceStore::MoveAside(const std::string& why) {
  Close();
  namespace fs = std::filesystem;
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
  std::string target = path_ + ".corrupt-" + std::to_string(stamp);
  std::error_code ec;
  for (int i = 1; fs::exists(target, ec); ++i)
    target = path_ + ".corrupt-" + std::to_string(stamp) + "-" + std::to_string(i);
  fs::rename(path_, target, ec);
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code e2;
    if (fs::exists(path_ + suffix, e2)) fs::rename(path_ + suffix, target + suffix, e2);
  }
  if (ec) {
    Log::Error("PreferenceStore: '" + path_ + "' is unreadable (" + why +
               ") and could not be moved aside: " + ec.message());
  } else {
    movedAside_ = target;
    Log::Error("PreferenceStore: '" + path_ + "' is unreadable (" + why + "); moved to '" +
               target + "' and starting a fresh store");
  }
}

int32_t PreferenceStore::GetInt(const std::string& key, int32_t def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
  return def;
}

float PreferenceStore::GetFloat(const std::string& key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return def;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return def;
}

void PreferenceStore::SetInt(const std::string& key, int32_t v) {
  values_[key] = v;
  dirty_[key] = Value(v);
}

void PreferenceStore::SetFloat(const std::string& key, float v) {
  values_[key] = v;
  dirty_[key] = Value(v);
}

void PreferenceStore::SetString(const std::string& key, const std::string& v) {
  values_[key] = v;
  dirty_[key] = Value(v);
}

bool PreferenceStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }

void PreferenceStore::DeleteKey(const std::string& key) {
  values_.erase(key);
  dirty_[key] = std::nullopt;
}

void PreferenceStore::DeleteAll() {
  values_.clear();
  dirty_.clear();
  clearAll_ = true;
}

std::vector<std::string> PreferenceStore::Keys() const {
  std::vector<std::string> k;
  for (auto& [key, v] : values_) k.push_back(key);
  return k;
}

bool PreferenceStore::Flush() {
  if (!dirty()) return true;
  if (!db_) return false;
  auto fail = [&](const char* what) {
    Log::Error(std::string("PreferenceStore: flush failed (") + what + "): " + sqlite3_errmsg(db_));
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  };
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail("begin");
  if (clearAll_ && sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail("clear");
  {
    Stmt up(db_, "INSERT INTO prefs(key, type, value) VALUES(?, ?, ?) "
                 "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    Stmt del(db_, "DELETE FROM prefs WHERE key = ?");
    if (!up || !del) return fail("prepare");
    for (auto& [key, v] : dirty_) {
      sqlite3_stmt* s = v ? up.s : del.s;
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
      sqlite3_bind_text(s, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      if (v) {
        if (auto* i = std::get_if<int32_t>(&*v)) {
          sqlite3_bind_int(s, 2, kInt);
          sqlite3_bind_int(s, 3, *i);
        } else if (auto* f = std::get_if<float>(&*v)) {
          sqlite3_bind_int(s, 2, kFloat);
          sqlite3_bind_double(s, 3, *f);
        } else {
          const auto& str = std::get<std::string>(*v);
          sqlite3_bind_int(s, 2, kString);
          sqlite3_bind_text(s, 3, str.c_str(), static_cast<int>(str.size()), SQLITE_TRANSIENT);
        }
      }
      if (sqlite3_step(s) != SQLITE_DONE) return fail("write");
    }
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("commit");
  dirty_.clear();
  clearAll_ = false;
  return true;
}

}  // namespace isl
