/*
 * Keeps preferences in two maps over one SQLite table: values_ answers reads, and dirty_ with
 * clearAll_ records what the table does not yet have. Construction loads the table into values_,
 * replacing a damaged file at most once. Setters and deletes change only memory, and Flush replays
 * the pending changes in one transaction. When no database can be used, db_ is closed and the maps
 * carry on alone, so reads and sets still work while a Flush with pending changes returns false.
 */
#include "platform/storage/PreferenceStore.hpp"

#include <cmath>
#include <filesystem>

#include "platform/core/Log.hpp"

namespace isl {

namespace {
// These numbers are stored in the type column, so changing one would make existing files read
// wrongly.
enum ValueType { kInt = 0, kFloat = 1, kString = 2 };

const char* TypeName(const std::variant<int32_t, float, std::string>& v) {
  return std::holds_alternative<int32_t>(v) ? "an int"
         : std::holds_alternative<float>(v) ? "a float"
                                            : "a string";
}
}  // namespace

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) {
  std::error_code ec;
  // The error is not checked here: a folder that could not be made shows up as a failed open just
  // below.
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
  std::string problem = OpenAndLoad();
  if (problem.empty()) return;
  std::error_code kind;
  if (!std::filesystem::is_regular_file(path_, kind)) {
    // Nothing to move (a folder in the way, no permission): never rename it.
    Log::Error("PreferenceStore: cannot open '" + path_ + "' (" + problem +
               "); values are kept in memory only");
    db_.Close();
    values_.clear();
    return;
  }
  MoveAside(problem);
  // After a successful move the path is free, so this attempt creates a new file. If the move
  // failed, it meets the old file again, and a second failure leaves the store in memory only.
  if (!OpenAndLoad().empty()) {
    Log::Error("PreferenceStore: cannot create '" + path_ + "'; values are kept in memory only");
    db_.Close();
    values_.clear();
  }
}

PreferenceStore::~PreferenceStore() {
  if (dirty()) Flush();
}

// The order matters: the integrity check precedes the first write, and UseForWriting comes last,
// once the rows have loaded. An early return leaves db_ open with values_ possibly half filled,
// which the constructor has to clean up.
std::string PreferenceStore::OpenAndLoad() {
  values_.clear();
  if (!db_.Open(path_)) return "cannot open: " + db_.ErrorMessage();
  // The check runs before anything writes, so a damaged file is kept as found.
  std::vector<std::string> problems = db_.IntegrityCheck();
  if (!problems.empty()) return "integrity check: " + DescribeProblems(problems);
  if (!db_.Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, "
                "type INTEGER NOT NULL, value NOT NULL)"))
    return "unusable schema: " + db_.ErrorMessage();
  std::string bad = Load();
  if (!bad.empty()) return bad;
  if (!db_.UseForWriting()) return "cannot write: " + db_.ErrorMessage();
  return {};
}

std::string PreferenceStore::Load() {
  values_.clear();
  SqliteStatement st = db_.Prepare("SELECT key, type, value FROM prefs");
  if (!st) return "unusable schema: " + db_.ErrorMessage();
  using Type = SqliteStatement::Type;
  while (st.Step()) {
    // No writer leaves a column empty or a key twice: such rows mean damage.
    if (st.ColumnType(0) != Type::Text || st.ColumnType(1) != Type::Integer ||
        st.ColumnType(2) == Type::Null)
      return "a row with an empty or mistyped key or type column";
    std::string key = *st.Text(0);
    if (values_.count(key)) return "the key '" + key + "' is stored twice";
    const int64_t type = st.Int(1);
    const Type stored = st.ColumnType(2);
    std::optional<Value> v;
    // The stored class must agree with the type number. An int row holding 3000000000 fails the
    // range test and is left out rather than wrapped, while a float row may hold an SQLite
    // integer, since 2 converts to 2.0.
    if (type == kInt && stored == Type::Integer && st.Int(2) >= INT32_MIN && st.Int(2) <= INT32_MAX)
      v = static_cast<int32_t>(st.Int(2));
    else if (type == kFloat && (stored == Type::Float || stored == Type::Integer))
      v = static_cast<float>(st.Double(2));
    else if (type == kString && stored == Type::Text)
      v = *st.Text(2);
    if (v) {
      values_[key] = std::move(*v);
    } else {
      // Kept on disk, never coerced: a guessed value would overwrite the cloud's copy.
      Log::Warning("PreferenceStore: '" + key + "' holds a value of the wrong type (type " +
                   std::to_string(type) + "); it reads as absent");
    }
  }
  // Step returns false both at the end and on an error, so without this test a read that broke off
  // would pass for a shorter store.
  if (!st.Done()) return "cannot read: " + db_.ErrorMessage();
  return {};
}

void PreferenceStore::MoveAside(const std::string& why) {
  // The connection must be closed before the file is renamed, and the next OpenAndLoad opens path_
  // afresh.
  db_.Close();
  std::string error;
  std::string target = MoveDatabaseAside(path_, error);
  if (target.empty()) {
    Log::Error("PreferenceStore: '" + path_ + "' is unreadable (" + why +
               ") and could not be moved aside: " + error);
  } else {
    movedAside_ = target;
    Log::Error("PreferenceStore: '" + path_ + "' is unreadable (" + why + "); moved to '" + target +
               "' and starting a fresh store");
  }
}

// Returns a pointer into values_, or null when the key is absent or holds another type. The
// getters copy from it at once, since a later delete of the key would leave it dangling.
template <class T>
const T* PreferenceStore::Find(const std::string& key, const char* wanted) const {
  auto it = values_.find(key);
  if (it == values_.end()) return nullptr;
  if (auto* v = std::get_if<T>(&it->second)) return v;
  // insert reports true only for a key not yet in the set, which limits the warning to one per
  // key. The setters erase the key, so a new value of another type can warn again.
  if (typeWarned_.insert(key).second)
    Log::Warning("PreferenceStore: '" + key + "' holds " + TypeName(it->second) + ", not " +
                 wanted + "; reading the default");
  return nullptr;
}

int32_t PreferenceStore::GetInt(const std::string& key, int32_t def) const {
  const int32_t* v = Find<int32_t>(key, "an int");
  return v ? *v : def;
}

float PreferenceStore::GetFloat(const std::string& key, float def) const {
  const float* v = Find<float>(key, "a float");
  return v ? *v : def;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& def) const {
  const std::string* v = Find<std::string>(key, "a string");
  return v ? *v : def;
}

void PreferenceStore::SetInt(const std::string& key, int32_t v) {
  // Each setter writes both maps: values_ makes the value readable now, and dirty_ queues it for
  // Flush, replacing an earlier pending change to the same key.
  values_[key] = v;
  dirty_[key] = Value(v);
  typeWarned_.erase(key);
}

void PreferenceStore::SetFloat(const std::string& key, float v) {
  if (std::isnan(v)) {
    // SQLite would store NULL, which no later load could read as a float.
    Log::Warning("PreferenceStore: '" + key + "' was given NaN; the value is not changed");
    return;
  }
  values_[key] = v;
  dirty_[key] = Value(v);
  typeWarned_.erase(key);
}

void PreferenceStore::SetString(const std::string& key, const std::string& v) {
  values_[key] = v;
  dirty_[key] = Value(v);
  typeWarned_.erase(key);
}

bool PreferenceStore::HasKey(const std::string& key) const {
  return values_.count(key) > 0;
}

void PreferenceStore::DeleteKey(const std::string& key) {
  values_.erase(key);
  // The delete is queued even when the key was not in values_, because a row that Load skipped for
  // its type may still be on disk.
  dirty_[key] = std::nullopt;
}

void PreferenceStore::DeleteAll() {
  values_.clear();
  // Changes queued earlier are dropped because the whole table will be cleared. Those made
  // afterwards collect in dirty_ and are written after the clear, so DeleteAll followed by SetInt
  // keeps the new key.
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
  if (!db_.isOpen()) return false;
  // Logs before the rollback, because running ROLLBACK would replace SQLite's error message.
  // dirty_ and clearAll_ are left alone, so the next Flush tries the same changes again.
  auto fail = [&](const char* what) {
    Log::Error(std::string("PreferenceStore: flush failed (") + what + "): " + db_.ErrorMessage());
    db_.Exec("ROLLBACK");
    return false;
  };
  if (!db_.Exec("BEGIN IMMEDIATE")) return fail("begin");
  if (clearAll_ && !db_.Exec("DELETE FROM prefs")) return fail("clear");
  {
    // Both statements live in this inner block so that they are finalised before COMMIT runs.
    SqliteStatement up = db_.Prepare(
        "INSERT INTO prefs(key, type, value) VALUES(?, ?, ?) "
        "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    SqliteStatement del = db_.Prepare("DELETE FROM prefs WHERE key = ?");
    if (!up || !del) return fail("prepare");
    for (auto& [key, v] : dirty_) {
      SqliteStatement& s = v ? up : del;
      // The statements are reused for every key, so each must be rewound and its old bindings
      // cleared before new ones are set.
      s.Reset();
      s.BindText(1, key);
      if (v) {
        if (auto* i = std::get_if<int32_t>(&*v)) {
          s.BindInt(2, kInt);
          s.BindInt(3, *i);
        } else if (auto* f = std::get_if<float>(&*v)) {
          s.BindInt(2, kFloat);
          s.BindDouble(3, *f);
        } else {
          s.BindInt(2, kString);
          s.BindText(3, std::get<std::string>(*v));
        }
      }
      s.Step();
      if (!s.Done()) return fail("write");
    }
  }
  if (!db_.Exec("COMMIT")) return fail("commit");
  // Pending state is forgotten only after the commit has succeeded; clearing it sooner would lose
  // changes on a failure.
  dirty_.clear();
  clearAll_ = false;
  return true;
}

}  // namespace isl
