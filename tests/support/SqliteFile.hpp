// Raw SQLite access for tests that lay out a store file byte by byte or row
// by row, as damage or another program would leave it.
#pragma once

#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <string>

namespace isl::test {

/// Runs `sql` on the file (created if needed) in rollback-journal mode, so
/// every change is in the main file when it returns; false on any error.
inline bool RunSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

/// The single integer `sql` returns, or -1.
inline long long QueryInt(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  long long v = -1;
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return v;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// Fills page `page` (1-based) of the file with `fill`, as a bad sector would.
inline bool SmashPage(const std::string& path, long long page, char fill = '\xa5') {
  std::string bytes = ReadBytes(path);
  const size_t size = 4096;
  if (page < 1 || static_cast<size_t>(page) * size > bytes.size()) return false;
  for (size_t i = 0; i < size; ++i) bytes[(page - 1) * size + i] = fill;
  WriteBytes(path, bytes);
  return true;
}

}  // namespace isl::test
