// A thin RAII layer over SQLite for the stores: a database connection and
// its prepared statements, each finalised exactly once and never copied, an
// integrity check that reads what the check reports, and the move-aside of a
// damaged file. Only the stores include it; SQLite stays behind it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace isl {

/// One prepared statement. Move-only; finalised by its destructor.
class SqliteStatement {
 public:
  SqliteStatement() = default;
  SqliteStatement(sqlite3* db, const char* sql);
  ~SqliteStatement();
  SqliteStatement(SqliteStatement&& o) noexcept;
  SqliteStatement& operator=(SqliteStatement&& o) noexcept;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  explicit operator bool() const { return s_ != nullptr; }
  /// Rewinds the statement and clears its bindings for another use.
  void Reset();
  void BindText(int index, std::string_view text);
  void BindInt(int index, int64_t v);
  void BindDouble(int index, double v);
  /// One step: true while it yields a row. Done() tells a clean end from an error.
  bool Step();
  bool Done() const { return done_; }

  enum class Type { Integer, Float, Text, Blob, Null };
  Type ColumnType(int col) const;
  /// The column as text; nullopt when it is NULL.
  std::optional<std::string> Text(int col) const;
  int64_t Int(int col) const;
  double Double(int col) const;

 private:
  sqlite3_stmt* s_ = nullptr;
  bool done_ = false;
};

/// One connection. Not copyable; closed by its destructor.
class SqliteDatabase {
 public:
  SqliteDatabase() = default;
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  /// Opens (creating) the file without writing to it: a file that turns out
  /// damaged can still be moved aside exactly as it was found.
  bool Open(const std::string& path);
  void Close();
  bool isOpen() const { return db_ != nullptr; }
  /// Runs statements without results; false (see ErrorMessage) on failure.
  bool Exec(const char* sql);
  std::string ErrorMessage() const;
  SqliteStatement Prepare(const char* sql) const { return SqliteStatement(db_, sql); }
  /// The problems PRAGMA integrity_check lists; empty when the file is sound.
  /// A check that cannot run at all (not a database) reports why as a
  /// problem. The full check, not quick_check: only it compares indexes with
  /// their tables, and a key missing from the index makes a later write
  /// update the wrong row. The stores are small, so it costs next to nothing.
  std::vector<std::string> IntegrityCheck();
  /// Turns on write-ahead logging and checkpoints on close, once the file is
  /// known sound.
  bool UseForWriting();
  /// Number of rows `sql` (a SELECT count(*) ...) reports; -1 on error.
  int64_t Count(const char* sql);
  /// Rows the last INSERT, UPDATE or DELETE changed.
  int64_t Changes() const;
  /// Whether the last failure was a constraint (a unique key taken, say).
  bool LastErrorWasConstraint() const;

 private:
  sqlite3* db_ = nullptr;
};

/// Moves `path` (with its -wal and -shm files) to "<path>.corrupt-<time>",
/// unchanged. Returns the new path, or "" with `error` set.
std::string MoveDatabaseAside(const std::string& path, std::string& error);

/// The first problems of a check, joined for one log line (capped in length).
std::string DescribeProblems(const std::vector<std::string>& problems);

}  // namespace isl
