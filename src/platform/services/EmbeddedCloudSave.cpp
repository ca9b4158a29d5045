#include "platform/services/EmbeddedCloudSave.hpp"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"

namespace isl {

namespace {

enum ItemType { kString = 0, kInt = 1, kFloat = 2 };

/// A prepared statement, finalized on scope exit.
struct Stmt {
  sqlite3_stmt* s = nullptr;
  Stmt(sqlite3* db, const char* sql) {
    if (db) sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  }
  ~Stmt() { sqlite3_finalize(s); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  explicit operator bool() const { return s != nullptr; }
  void Text(int i, const std::string& t) {
    sqlite3_bind_text(s, i, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
  }
};

std::string NewAccountId() {
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::random_device rd;
  std::uniform_int_distribution<int> pick(0, 35);
  std::string id = "anon-";
  for (int i = 0; i < 24; ++i) id += kDigits[pick(rd)];
  return id;
}

}  // namespace

struct EmbeddedCloudSave::Impl {
  Application* app;
  EmbeddedCloudSettings settings;
  std::string path;
  sqlite3* db = nullptr;
  std::string openError;
  bool initialized = false;
  std::string signedIn;  // account id once signed in this run

  ~Impl() {
    if (db) sqlite3_close(db);
  }

  bool Open() {
    if (db) return true;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
      openError = db ? sqlite3_errmsg(db) : "cannot open";
      sqlite3_close(db);
      db = nullptr;
      return false;
    }
    sqlite3_busy_timeout(db, 2000);
    const char* schema =
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE IF NOT EXISTS device(slot INTEGER PRIMARY KEY CHECK(slot = 0), "
        "account TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS accounts(id TEXT PRIMARY KEY NOT NULL, created INTEGER NOT "
        "NULL);"
        "CREATE TABLE IF NOT EXISTS items(account TEXT NOT NULL, key TEXT NOT NULL, type INTEGER "
        "NOT NULL, value TEXT NOT NULL, PRIMARY KEY(account, key));";
    if (sqlite3_exec(db, schema, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA quick_check;", nullptr, nullptr, nullptr) != SQLITE_OK) {
      openError = sqlite3_errmsg(db);
      sqlite3_close(db);
      db = nullptr;
      return false;
    }
    return true;
  }

  std::string Error(const char* what) const {
    return std::string(what) + ": " + (db ? sqlite3_errmsg(db) : openError.c_str());
  }

  std::string DeviceAccount() const {
    Stmt st(db, "SELECT account FROM device WHERE slot = 0");
    if (st && sqlite3_step(st.s) == SQLITE_ROW)
      return reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
    return {};
  }

  /// The device's account, created on first use. Empty (and `error` set) on failure.
  std::string EnsureAccount(std::string& error) {
    if (!Open()) {
      error = Error("cloud store unavailable");
      return {};
    }
    std::string id = DeviceAccount();
    if (!id.empty()) return id;
    id = NewAccountId();
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
      error = Error("cannot create the account");
      return {};
    }
    Stmt acc(db, "INSERT INTO accounts(id, created) VALUES(?, ?)");
    Stmt dev(db, "INSERT OR REPLACE INTO device(slot, account) VALUES(0, ?)");
    bool ok = acc && dev;
    if (ok) {
      acc.Text(1, id);
      sqlite3_bind_int64(acc.s, 2,
                         std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count());
      dev.Text(1, id);
      ok = sqlite3_step(acc.s) == SQLITE_DONE && sqlite3_step(dev.s) == SQLITE_DONE;
    }
    if (!ok || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
      error = Error("cannot create the account");
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return {};
    }
    return id;
  }

  /// Writes all entries in one transaction.
  Status Write(const std::string& account, const CloudData& data) {
    if (!Open()) return Status::Fail(Error("cloud store unavailable"));
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
      return Status::Fail(Error("cloud write refused"));
    Stmt up(db,
            "INSERT INTO items(account, key, type, value) VALUES(?, ?, ?, ?) "
            "ON CONFLICT(account, key) DO UPDATE SET type = excluded.type, value = excluded.value");
    bool ok = static_cast<bool>(up);
    for (size_t i = 0; ok && i < data.size(); ++i) {
      const auto& [key, value] = data[i];
      sqlite3_reset(up.s);
      sqlite3_clear_bindings(up.s);
      up.Text(1, account);
      up.Text(2, key);
      int type = std::holds_alternative<std::string>(value) ? kString
                 : std::holds_alternative<int32_t>(value)   ? kInt
                                                            : kFloat;
      sqlite3_bind_int(up.s, 3, type);
      up.Text(4, CloudValueText(value));
      ok = sqlite3_step(up.s) == SQLITE_DONE;
    }
    if (!ok || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
      Status st = Status::Fail(Error("cloud write failed"));
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return st;
    }
    return Status::Ok();
  }

  /// Items of `account`; only `keys` when given.
  CloudLoadResult Read(const std::string& account, const std::set<std::string>* keys) const {
    CloudLoadResult out;
    Stmt st(db, "SELECT key, type, value FROM items WHERE account = ?");
    if (!st) {
      out.status = Status::Fail(Error("cloud read failed"));
      return out;
    }
    st.Text(1, account);
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
      std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
      if (keys && !keys->count(key)) continue;
      const unsigned char* t = sqlite3_column_text(st.s, 2);
      std::string text = t ? reinterpret_cast<const char*>(t) : "";
      CloudItem::Kind kind = CloudItem::Kind::Unreadable;
      switch (sqlite3_column_int(st.s, 1)) {
        case kString:
          kind = CloudItem::Kind::String;
          break;
        case kInt:
          kind = CloudItem::Kind::Int;
          break;
        case kFloat:
          kind = CloudItem::Kind::Float;
          break;
        default:
          break;  // a type this version does not know
      }
      out.items[key] = CloudItem(kind, std::move(text));
    }
    if (rc != SQLITE_DONE) out.status = Status::Fail(Error("cloud read failed"));
    return out;
  }

  template <class T, class F>
  Future<T> Later(F&& work) {
    Future<T> f;
    app->PostAfter(settings.latency,
                   [f, work = std::forward<F>(work)]() mutable { f.Set(work()); });
    return f;
  }
};

EmbeddedCloudSave::EmbeddedCloudSave(Application& app, EmbeddedCloudSettings settings,
                                     std::string path)
    : impl_(std::make_shared<Impl>()) {
  impl_->app = &app;
  impl_->settings = std::move(settings);
  impl_->path = path.empty() ? app.dataDir() + "/cloud.sqlite" : std::move(path);
}

EmbeddedCloudSave::~EmbeddedCloudSave() = default;

EmbeddedCloudSettings& EmbeddedCloudSave::settings() {
  return impl_->settings;
}
const std::string& EmbeddedCloudSave::path() const {
  return impl_->path;
}

Future<Status> EmbeddedCloudSave::InitializeAsync() {
  bool fail = impl_->settings.failInitialize;
  return impl_->Later<Status>([impl = impl_, fail] {
    if (fail) return Status::Fail("cloud services could not be initialised");
    if (!impl->Open()) return Status::Fail(impl->Error("cloud store unavailable"));
    impl->initialized = true;
    return Status::Ok();
  });
}

bool EmbeddedCloudSave::IsSignedIn() const {
  return !impl_->signedIn.empty();
}

Future<Status> EmbeddedCloudSave::SignInAnonymouslyAsync() {
  bool fail = impl_->settings.failSignIn;
  return impl_->Later<Status>([impl = impl_, fail] {
    if (!impl->initialized)
      return Status::Fail("sign-in before the cloud services were initialised");
    if (fail) return Status::Fail("anonymous sign-in was refused");
    std::string error;
    std::string id = impl->EnsureAccount(error);
    if (id.empty()) return Status::Fail(error);
    impl->signedIn = id;
    return Status::Ok();
  });
}

std::string EmbeddedCloudSave::PlayerId() const {
  return impl_->signedIn;
}

Future<Status> EmbeddedCloudSave::SaveAsync(CloudData data) {
  bool fail = impl_->settings.failSave;
  return impl_->Later<Status>([impl = impl_, fail, data = std::move(data)] {
    if (impl->signedIn.empty()) return Status::Fail("cloud save without a signed-in player");
    if (fail) return Status::Fail("cloud save was refused");
    return impl->Write(impl->signedIn, data);
  });
}

Future<CloudLoadResult> EmbeddedCloudSave::LoadAsync(std::set<std::string> keys) {
  bool fail = impl_->settings.failLoad;
  std::set<std::string> corrupt = impl_->settings.corruptKeys;
  return impl_->Later<CloudLoadResult>(
      [impl = impl_, fail, keys = std::move(keys), corrupt = std::move(corrupt)] {
        CloudLoadResult r;
        if (impl->signedIn.empty()) {
          r.status = Status::Fail("cloud load without a signed-in player");
          return r;
        }
        if (fail) {
          r.status = Status::Fail("cloud load was refused");
          return r;
        }
        r = impl->Read(impl->signedIn, &keys);
        for (auto& [key, item] : r.items)
          if (corrupt.count(key)) item = CloudItem(CloudItem::Kind::Unreadable, "\x7f{damaged");
        return r;
      });
}

std::map<std::string, CloudItem> EmbeddedCloudSave::StoredItems() const {
  if (!impl_->Open()) return {};
  std::string account = impl_->DeviceAccount();
  if (account.empty()) return {};
  return impl_->Read(account, nullptr).items;
}

bool EmbeddedCloudSave::Store(const CloudData& data) {
  std::string error;
  std::string account = impl_->EnsureAccount(error);
  if (account.empty()) {
    Log::Error("cloud store: " + error);
    return false;
  }
  Status st = impl_->Write(account, data);
  if (!st.ok) Log::Error("cloud store: " + st.message);
  return st.ok;
}

std::string EmbeddedCloudSave::DeviceAccount() const {
  return impl_->Open() ? impl_->DeviceAccount() : std::string();
}

}  // namespace isl
