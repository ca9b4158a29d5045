// The server side of the embedded cloud save: accounts and their items in a
// SQLite file. Opening checks the file whole (SQLite's integrity check and the
// rows no writer makes, such as empty columns); a damaged file is moved aside
// unchanged as "<name>.corrupt-<time>", logged as one error, and a fresh store
// takes its place.
#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/core/Status.hpp"
#include "platform/services/CloudSave.hpp"
#include "platform/storage/SqliteDatabase.hpp"

namespace isl {

class EmbeddedCloudStore {
 public:
  explicit EmbeddedCloudStore(std::string path) : path_(std::move(path)) {}
  EmbeddedCloudStore(const EmbeddedCloudStore&) = delete;
  EmbeddedCloudStore& operator=(const EmbeddedCloudStore&) = delete;

  /// Opens the file once (moving a damaged one aside); false with `error()` set.
  bool Open();
  bool isOpen() const { return db_.isOpen(); }
  const std::string& path() const { return path_; }
  /// Why the store could not be opened.
  const std::string& error() const { return error_; }
  /// Where a damaged store was moved, if it was.
  const std::string& movedAsidePath() const { return movedAside_; }

  /// The device's account id, "" before the first sign-in.
  std::string DeviceAccount();
  /// The device's account, created on first use; "" with `error` set on failure.
  std::string EnsureAccount(std::string& error);
  /// Writes all entries in one transaction.
  Status Write(const std::string& account, const CloudData& data);
  /// Items of `account`; only `keys` when given.
  CloudLoadResult Read(const std::string& account, const std::set<std::string>* keys);

 private:
  /// "" when the open file is sound, else what is wrong with it.
  std::string CheckAndPrepare();
  std::string Error(const char* what) const;

  std::string path_;
  std::string error_;
  std::string movedAside_;
  SqliteDatabase db_;
};

}  // namespace isl
