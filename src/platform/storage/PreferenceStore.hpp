// PreferenceStore: typed keys (32-bit int, float, string) in SQLite. Reads see
// the latest value set; writes stay in memory until Flush(), which commits
// them in one transaction, so a crash leaves the old or the new values,
// never a mixture. A store that cannot be opened, fails its integrity check
// or holds rows no writer makes (empty columns, a key twice) is moved aside
// unchanged as "<name>.corrupt-<time>", logged as one error, and a fresh one
// is used. A value stored with the wrong type is logged with its key and
// reads as absent.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/storage/SqliteDatabase.hpp"

namespace isl {

class PreferenceStore {
 public:
  explicit PreferenceStore(std::string path);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  /// A key stored with another type reads as the default, with one warning per key.
  int32_t GetInt(const std::string& key, int32_t def = 0) const;
  float GetFloat(const std::string& key, float def = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& def = "") const;
  void SetInt(const std::string& key, int32_t v);
  void SetFloat(const std::string& key, float v);
  void SetString(const std::string& key, const std::string& v);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();
  /// Commits pending writes; false (logged) if the database refused them, in
  /// which case they stay pending.
  bool Flush();
  bool dirty() const { return !dirty_.empty() || clearAll_; }

  const std::string& path() const { return path_; }
  /// Where a corrupt store was moved, if it was.
  const std::string& movedAsidePath() const { return movedAside_; }
  std::vector<std::string> Keys() const;

 private:
  using Value = std::variant<int32_t, float, std::string>;
  /// Opens, checks and loads the file; "" when sound, else what is wrong with it.
  std::string OpenAndLoad();
  std::string Load();
  void MoveAside(const std::string& why);
  template <class T>
  const T* Find(const std::string& key, const char* wanted) const;

  std::string path_;
  std::string movedAside_;
  SqliteDatabase db_;
  mutable std::set<std::string> typeWarned_;
  std::map<std::string, Value> values_;
  std::map<std::string, std::optional<Value>> dirty_;  // nullopt: delete
  bool clearAll_ = false;
};

}  // namespace isl
