/*
 * Wraps SQLite connections and statements so that each handle has one owner, and turns result
 * codes into booleans with the message available from the connection. A caller opens a file,
 * checks it, and only then calls UseForWriting, which restores the checkpoint on close that Open
 * turned off. Statements come from Prepare and run as bind, Step, read columns, then Reset for
 * reuse. The free functions serve the damaged case: one renames the files, the other shortens the
 * report.
 */
#include "platform/storage/SqliteDatabase.hpp"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <utility>

namespace isl {

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) {
  // A null connection or failed prepare leaves s_ null. Binds and Step then do nothing, but the
  // column readers have no such test, so read them only after Step returned true.
  if (db && sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) {
    sqlite3_finalize(s_);
    s_ = nullptr;
  }
}

SqliteStatement::~SqliteStatement() {
  if (s_) sqlite3_finalize(s_);
}

// The source is left null, so only the new owner finalises the statement.
SqliteStatement::SqliteStatement(SqliteStatement&& o) noexcept
    : s_(std::exchange(o.s_, nullptr)), done_(o.done_) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& o) noexcept {
  if (this != &o) {
    if (s_) sqlite3_finalize(s_);
    s_ = std::exchange(o.s_, nullptr);
    done_ = o.done_;
  }
  return *this;
}

void SqliteStatement::Reset() {
  if (!s_) return;
  sqlite3_reset(s_);
  // sqlite3_reset keeps the bound values, so they are cleared separately.
  sqlite3_clear_bindings(s_);
  done_ = false;
}

void SqliteStatement::BindText(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away before Step.
  if (s_)
    sqlite3_bind_text(s_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::BindInt(int index, int64_t v) {
  if (s_) sqlite3_bind_int64(s_, index, v);
}

void SqliteStatement::BindDouble(int index, double v) {
  if (s_) sqlite3_bind_double(s_, index, v);
}

bool SqliteStatement::Step() {
  if (!s_) return false;
  int rc = sqlite3_step(s_);
  // A row and an error both leave done_ false; only the return value tells them apart.
  done_ = rc == SQLITE_DONE;
  return rc == SQLITE_ROW;
}

SqliteStatement::Type SqliteStatement::ColumnType(int col) const {
  switch (sqlite3_column_type(s_, col)) {
    case SQLITE_INTEGER:
      return Type::Integer;
    case SQLITE_FLOAT:
      return Type::Float;
    case SQLITE_TEXT:
      return Type::Text;
    case SQLITE_BLOB:
      return Type::Blob;
    default:
      return Type::Null;
  }
}

std::optional<std::string> SqliteStatement::Text(int col) const {
  // The text is fetched before its byte count, because fetching may convert the value and change
  // its length. Using the count keeps embedded zero bytes.
  const unsigned char* t = sqlite3_column_text(s_, col);
  if (!t) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(t),
                     static_cast<size_t>(sqlite3_column_bytes(s_, col)));
}

int64_t SqliteStatement::Int(int col) const {
  return sqlite3_column_int64(s_, col);
}

double SqliteStatement::Double(int col) const {
  return sqlite3_column_double(s_, col);
}

SqliteDatabase::~SqliteDatabase() {
  Close();
}

bool SqliteDatabase::Open(const std::string& path) {
  Close();
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // SQLite usually hands back a handle even when opening fails. It is kept so ErrorMessage can
  // explain, which means isOpen() can be true after a failed Open until Close is called.
  if (db_) {
    // Closing must not checkpoint a write-ahead log into a file that may be
    // moved aside; UseForWriting turns this back on.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db_, 2000);
  }
  return rc == SQLITE_OK;
}

void SqliteDatabase::Close() {
  // sqlite3_close_v2 accepts a connection with unfinalised statements and delays the real close
  // until they are gone.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool SqliteDatabase::Exec(const char* sql) {
  return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string SqliteDatabase::ErrorMessage() const {
  return db_ ? sqlite3_errmsg(db_) : "not open";
}

std::vector<std::string> SqliteDatabase::IntegrityCheck() {
  std::vector<std::string> problems;
  SqliteStatement st = Prepare("PRAGMA integrity_check");
  if (!st) return {ErrorMessage()};
  while (st.Step()) {
    std::string row = st.Text(0).value_or("(empty report)");
    // A sound file yields the single row "ok", which is not a problem to report.
    if (row != "ok") problems.push_back(std::move(row));
  }
  if (!st.Done()) problems.push_back(ErrorMessage());
  return problems;
}

bool SqliteDatabase::UseForWriting() {
  if (!db_) return false;
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return Exec("PRAGMA journal_mode=WAL");
}

int64_t SqliteDatabase::Count(const char* sql) {
  SqliteStatement st = Prepare(sql);
  if (!st || !st.Step()) return -1;
  return st.Int(0);
}

int64_t SqliteDatabase::Changes() const {
  return db_ ? sqlite3_changes64(db_) : 0;
}

bool SqliteDatabase::LastErrorWasConstraint() const {
  // The low byte of an extended code is its primary code: a unique violation, 2067, masks to 19,
  // SQLITE_CONSTRAINT.
  return db_ && (sqlite3_extended_errcode(db_) & 0xff) == SQLITE_CONSTRAINT;
}

std::string MoveDatabaseAside(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
  std::string target = path + ".corrupt-" + std::to_string(stamp);
  std::error_code ec;
  // A second move within the same second gets "-1" appended, the next "-2", so an earlier copy is
  // not overwritten.
  for (int i = 1; fs::exists(target, ec); ++i)
    target = path + ".corrupt-" + std::to_string(stamp) + "-" + std::to_string(i);
  fs::rename(path, target, ec);
  if (ec) {
    error = ec.message();
    return {};
  }
  // The companions take the same new base name, because SQLite finds a write-ahead log by the
  // database's name. Left behind, an old log would sit beside the fresh file. Errors here do not
  // change the result.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code e2;
    if (fs::exists(path + suffix, e2)) fs::rename(path + suffix, target + suffix, e2);
  }
  return target;
}

std::string DescribeProblems(const std::vector<std::string>& problems) {
  constexpr size_t kShown = 3, kMaxChars = 300;
  std::string out;
  for (size_t i = 0; i < problems.size() && i < kShown; ++i) {
    if (i) out += "; ";
    out += problems[i];
  }
  // Five problems give the first three and "; and 2 more". The length cap comes afterwards, so it
  // can cut that ending off.
  if (problems.size() > kShown)
    out += "; and " + std::to_string(problems.size() - kShown) + " more";
  if (out.size() > kMaxChars) out = out.substr(0, kMaxChars) + "...";
  return out;
}

}  // namespace isl
