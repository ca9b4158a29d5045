/*
 * Keeps accounts and their items in one SQLite file and serves them by account id. Every operation
 * calls Open first, so the file is opened on first use and later calls find it ready. Open accepts
 * a file only after CheckAndPrepare returns an empty string; otherwise a regular file is moved
 * aside and the same path is tried once more. EnsureAccount and Write each work inside one
 * transaction, so a failure part-way leaves the tables as they were.
 */
#include "platform/services/EmbeddedCloudStore.hpp"

#include <chrono>
#include <filesystem>
#include <random>

#include "platform/core/Log.hpp"

namespace isl {

namespace {

// These numbers are stored in the items.type column, so changing one would make existing rows read
// back as another kind.
enum ItemType { kString = 0, kInt = 1, kFloat = 2 };

std::string NewAccountId() {
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::random_device rd;
  // Both bounds are inclusive: 0 to 35 covers the 36 characters and never reaches the string's
  // terminating null.
  std::uniform_int_distribution<int> pick(0, 35);
  std::string id = "anon-";
  for (int i = 0; i < 24; ++i) id += kDigits[pick(rd)];
  return id;
}

}  // namespace

// While the database is open the reason is its latest message, so this must be called before
// another statement runs; once closed, the reason is the one Open stored.
std::string EmbeddedCloudStore::Error(const char* what) const {
  return std::string(what) + ": " + (db_.isOpen() ? db_.ErrorMessage() : error_);
}

std::string EmbeddedCloudStore::CheckAndPrepare() {
  // Checked before anything writes, so a damaged file is kept as found.
  std::vector<std::string> problems = db_.IntegrityCheck();
  if (!problems.empty()) return "integrity check: " + DescribeProblems(problems);
  // The CHECK together with the primary key limits device to a single row, and the (account, key)
  // primary key is what the ON CONFLICT clause in Write relies on.
  const char* schema =
      "CREATE TABLE IF NOT EXISTS device(slot INTEGER PRIMARY KEY CHECK(slot = 0), "
      "account TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS accounts(id TEXT PRIMARY KEY NOT NULL, created INTEGER NOT "
      "NULL);"
      "CREATE TABLE IF NOT EXISTS items(account TEXT NOT NULL, key TEXT NOT NULL, type INTEGER "
      "NOT NULL, value TEXT NOT NULL, PRIMARY KEY(account, key));";
  if (!db_.Exec(schema)) return "unusable schema: " + db_.ErrorMessage();
  // Rows no writer makes: empty or mistyped columns, a second device row.
  const char* bad =
      "SELECT (SELECT count(*) FROM device WHERE slot IS NOT 0 OR typeof(account) != 'text') + "
      "(SELECT count(*) FROM items WHERE typeof(account) != 'text' OR typeof(key) != 'text' OR "
      "typeof(type) != 'integer' OR value IS NULL)";
  // IF NOT EXISTS leaves an existing table as it is, so a table lacking one of these columns first
  // shows up here, as a query that cannot run and a negative count.
  int64_t n = db_.Count(bad);
  if (n < 0) return "unusable schema: " + db_.ErrorMessage();
  if (n > 0) return std::to_string(n) + " rows with empty or mistyped columns";
  if (!db_.UseForWriting()) return "cannot write: " + db_.ErrorMessage();
  return {};
}

bool EmbeddedCloudStore::Open() {
  if (db_.isOpen()) return true;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
  // CheckAndPrepare runs only if the open succeeded; an empty problem means the store is usable.
  std::string problem = db_.Open(path_) ? CheckAndPrepare() : "cannot open: " + db_.ErrorMessage();
  if (problem.empty()) return true;
  // Closed before the file is renamed; the reason is already copied into problem.
  db_.Close();
  if (!std::filesystem::is_regular_file(path_, ec)) {
    // Nothing to move (a folder in the way, no permission): the cloud stays off.
    error_ = problem;
    return false;
  }
  std::string moveError;
  std::string target = MoveDatabaseAside(path_, moveError);
  if (target.empty()) {
    error_ = problem + "; could not be moved aside: " + moveError;
    Log::Error("cloud store: '" + path_ + "' is unreadable (" + error_ + ")");
    return false;
  }
  // Recorded before the second attempt, so the path of the moved file is known even if the fresh
  // store cannot be opened.
  movedAside_ = target;
  Log::Error("cloud store: '" + path_ + "' is unreadable (" + problem + "); moved to '" + target +
             "' and starting a fresh store");
  problem = db_.Open(path_) ? CheckAndPrepare() : "cannot open: " + db_.ErrorMessage();
  if (problem.empty()) return true;
  db_.Close();
  error_ = problem;
  return false;
}

std::string EmbeddedCloudStore::DeviceAccount() {
  if (!Open()) return {};
  SqliteStatement st = db_.Prepare("SELECT account FROM device WHERE slot = 0");
  if (st && st.Step()) return st.Text(0).value_or("");
  return {};
}

std::string EmbeddedCloudStore::EnsureAccount(std::string& error) {
  if (!Open()) {
    error = Error("cloud store unavailable");
    return {};
  }
  std::string id = DeviceAccount();
  if (!id.empty()) return id;
  id = NewAccountId();
  // IMMEDIATE takes the write lock at once, so a competing writer is met here and not half-way
  // through the inserts.
  if (!db_.Exec("BEGIN IMMEDIATE")) {
    error = Error("cannot create the account");
    return {};
  }
  SqliteStatement acc = db_.Prepare("INSERT INTO accounts(id, created) VALUES(?, ?)");
  SqliteStatement dev = db_.Prepare("INSERT OR REPLACE INTO device(slot, account) VALUES(0, ?)");
  bool ok = acc && dev;
  if (ok) {
    acc.BindText(1, id);
    acc.BindInt(2, std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count());
    dev.BindText(1, id);
    // An insert yields no row, so success is read from Done() and not from Step().
    acc.Step();
    dev.Step();
    ok = acc.Done() && dev.Done();
  }
  if (!ok || !db_.Exec("COMMIT")) {
    // The message is built before ROLLBACK, which could replace it.
    error = Error("cannot create the account");
    db_.Exec("ROLLBACK");
    return {};
  }
  return id;
}

Status EmbeddedCloudStore::Write(const std::string& account, const CloudData& data) {
  if (!Open()) return Status::Fail(Error("cloud store unavailable"));
  if (!db_.Exec("BEGIN IMMEDIATE")) return Status::Fail(Error("cloud write refused"));
  SqliteStatement up = db_.Prepare(
      "INSERT INTO items(account, key, type, value) VALUES(?, ?, ?, ?) "
      "ON CONFLICT(account, key) DO UPDATE SET type = excluded.type, value = excluded.value");
  bool ok = static_cast<bool>(up);
  for (size_t i = 0; ok && i < data.size(); ++i) {
    const auto& [key, value] = data[i];
    // One prepared statement serves all entries; SQLite requires a reset before it is bound again.
    up.Reset();
    up.BindText(1, account);
    up.BindText(2, key);
    // Float is chosen by elimination, so a further alternative in the value type would be stored
    // as a float unless a case is added here.
    int type = std::holds_alternative<std::string>(value) ? kString
               : std::holds_alternative<int32_t>(value)   ? kInt
                                                          : kFloat;
    up.BindInt(3, type);
    up.BindText(4, CloudValueText(value));
    up.Step();
    ok = up.Done();
  }
  if (!ok || !db_.Exec("COMMIT")) {
    Status st = Status::Fail(Error("cloud write failed"));
    db_.Exec("ROLLBACK");
    return st;
  }
  return Status::Ok();
}

CloudLoadResult EmbeddedCloudStore::Read(const std::string& account,
                                         const std::set<std::string>* keys) {
  CloudLoadResult out;
  if (!Open()) {
    out.status = Status::Fail(Error("cloud store unavailable"));
    return out;
  }
  SqliteStatement st = db_.Prepare("SELECT key, type, value FROM items WHERE account = ?");
  if (!st) {
    out.status = Status::Fail(Error("cloud read failed"));
    return out;
  }
  st.BindText(1, account);
  while (st.Step()) {
    std::optional<std::string> key = st.Text(0);
    std::optional<std::string> text = st.Text(2);
    if (!key || !text) {
      // Damage found after the open-time check: the read fails rather than guess.
      out.status = Status::Fail("cloud read failed: an item with empty columns");
      return out;
    }
    // A null pointer selects every item, while an empty set selects none.
    if (keys && !keys->count(*key)) continue;
    CloudItem::Kind kind = CloudItem::Kind::Unreadable;
    switch (st.Int(1)) {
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
    out.items[*key] = CloudItem(kind, std::move(*text));
  }
  // The loop ends both at the last row and on an error; Done() tells them apart. On failure, items
  // may already hold the earlier rows, so callers must look at status first.
  if (!st.Done()) out.status = Status::Fail(Error("cloud read failed"));
  return out;
}

}  // namespace isl
